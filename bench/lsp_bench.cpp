// The language server's answers on the largest corpus program and on the
// 15,000-line generated one: from a change notification to the published
// diagnostics (the whole rebuild of the document), and definition,
// references and hover at a GOSUB's number, each the best of several
// rounds, beside the goals of 10 ms and 50 ms; then the resident memory
// of the real `korvatex lsp` with the larger program open and at its
// peak, beside 30 MB.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/generated_program.h"
#include "faces/lsp/json_rpc.h"
#include "faces/lsp/server.h"

namespace {

using korva::lsp::json;

constexpr int kRounds = 9;
constexpr int kGeneratedLines = 15000;
constexpr double kGoalSmall = 0.010;  // seconds, for about 2,600 lines
constexpr double kGoalLarge = 0.050;  // for 15,000 lines
constexpr double kGoalMemory = 30.0;  // MB
constexpr const char* kUri = "file:///bench/PROG.BAS";

double secondsOf(auto work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double best(auto work) {
  double b = 1e9;
  for (int i = 0; i < kRounds; ++i) b = std::min(b, secondsOf(work));
  return b;
}

json message(const std::string& method, json params, int id = 0) {
  json m = {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
  if (id != 0) m["id"] = id;
  return m;
}

json at(long line, long character) {
  return {{"textDocument", {{"uri", kUri}}},
          {"position", {{"line", line}, {"character", character}}},
          {"context", {{"includeDeclaration", true}}}};
}

// The line and column of the number of the first GOSUB of the text.
std::pair<long, long> firstGosub(const std::string& text) {
  size_t at = text.find("GOSUB ");
  size_t lineStart = text.rfind('\n', at);
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  long line =
      static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
  return {line, static_cast<long>(at + 6 - lineStart)};
}

void measure(const std::string& name, const std::string& text, double goal) {
  size_t published = 0;
  korva::lsp::Server server([&](const std::string& body) {
    if (body.find("\"textDocument/publishDiagnostics\"") != std::string::npos) ++published;
  });
  server.receive(message("initialize", {{"capabilities", json::object()}}, 1).dump());
  server.receive(message("textDocument/didOpen",
                         {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", text}}}})
                     .dump());
  server.settle();
  long version = 1;
  // One character typed on the first line, and back: each change is read
  // whole and its diagnostics published.
  double change = best([&] {
    ++version;
    json range = {{"start", {{"line", 0}, {"character", 0}}},
                  {"end", {{"line", 0}, {"character", 0}}}};
    server.receive(
        message("textDocument/didChange",
                {{"textDocument", {{"uri", kUri}, {"version", version}}},
                 {"contentChanges", {{{"range", range}, {"text", version % 2 ? "" : " "}}}}})
            .dump());
    server.settle();
  });
  auto [line, column] = firstGosub(text);
  int id = 2;
  auto request = [&](const char* method) {
    return best([&] { server.receive(message(method, at(line, column), id++).dump()); });
  };
  double definition = request("textDocument/definition");
  double references = request("textDocument/references");
  double hover = request("textDocument/hover");
  auto ms = [](double s) { return s * 1000; };
  std::printf(
      "%s: change to diagnostics %.2f ms, definition %.3f ms, references %.3f ms, "
      "hover %.3f ms (goal: each under %.0f ms; %zu publications; the server waits %d ms of "
      "quiet before a rebuild)\n",
      name.c_str(), ms(change), ms(definition), ms(references), ms(hover), ms(goal), published,
      korva::lsp::ServerSettings{}.debounceMilliseconds);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The largest program of the corpus, by size.
std::string largestCorpusProgram() {
  std::string best;
  size_t size = 0;
  FILE* list = ::popen(("ls -S " KORVA_CORPUS_DIR " 2>/dev/null | head -1"), "r");
  if (list == nullptr) return "";
  char name[4096];
  if (std::fgets(name, sizeof name, list)) {
    best = std::string(KORVA_CORPUS_DIR "/") + std::string(name, std::strcspn(name, "\n"));
    size = readFile(best).size();
  }
  ::pclose(list);
  return size > 0 ? best : "";
}

struct Memory {
  double now = -1;   // MB resident, idle, once the definition is answered
  double peak = -1;  // MB at the most, while the program was read
};

// The resident memory of `korvatex lsp` holding the text open and having
// answered a definition.
Memory serverMemory(const std::string& text) {
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::close(in[1]);
    ::close(out[0]);
    ::execl(KORVATEX_BIN, KORVATEX_BIN, "lsp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  auto send = [&](const json& m) {
    std::string bytes = korva::lsp::frameMessage(m);
    for (size_t done = 0; done < bytes.size();) {
      ssize_t n = ::write(in[1], bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  };
  send(message("initialize", {{"capabilities", json::object()}}, 1));
  send(message("textDocument/didOpen",
               {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", text}}}}));
  auto [line, column] = firstGosub(text);
  send(message("textDocument/definition", at(line, column), 2));
  // Waits for the definition's reply (the last message of the three).
  korva::lsp::MessageReader reader(korva::lsp::descriptorSource(out[0]));
  for (;;) {
    auto r = reader.next();
    if (r.status != korva::lsp::MessageReader::Status::Message) break;
    if (json::parse(r.body).value("id", 0) == 2) break;
  }
  Memory memory;
  // The server gives memory back once it has been idle for a second.
  pollfd none{out[0], POLLIN, 0};
  ::poll(&none, 1, 1500);
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string l; std::getline(status, l);) {
    if (l.rfind("VmHWM:", 0) == 0) memory.peak = std::stod(l.substr(6)) / 1024.0;
    if (l.rfind("VmRSS:", 0) == 0) memory.now = std::stod(l.substr(6)) / 1024.0;
  }
  send(message("shutdown", nullptr, 3));
  send(message("exit", nullptr));
  ::close(in[1]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  ::close(out[0]);
  return memory;
}

}  // namespace

int main() {
  std::string corpus = largestCorpusProgram();
  if (corpus.empty()) {
    std::printf("no corpus at %s: the corpus program is left out\n", KORVA_CORPUS_DIR);
  } else {
    std::string text = readFile(corpus);
    size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    measure(corpus.substr(corpus.rfind('/') + 1) + " (" + std::to_string(lines) + " lines)", text,
            kGoalSmall);
  }
  std::string generated = korva::bench::generatedProgramFile(kGeneratedLines);
  measure("generated (" + std::to_string(kGeneratedLines) + " lines)", generated, kGoalLarge);
  Memory memory = serverMemory(generated);
  std::printf(
      "resident memory of korvatex lsp with the generated program open: %.1f MB, at the most "
      "%.1f MB while reading it (goal: under %.0f MB)\n",
      memory.now, memory.peak, kGoalMemory);
  return 0;
}
