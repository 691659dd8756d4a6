#include "faces/lsp/stdio_loop.h"

#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "faces/lsp/json_rpc.h"
#include "faces/lsp/server.h"

namespace korva::lsp {

namespace {

// How long the server waits, idle after a rebuild, before it gives the
// memory the models took back to the system (which takes a while for a
// long program, so it is not done while the editor waits).
constexpr int kIdleBeforeTrim = 1000;  // milliseconds

void writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return;
    }
  }
}

// True when input came within the time.
bool inputWithin(int fd, int milliseconds) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    int n = ::poll(&p, 1, milliseconds);
    if (n >= 0) return n > 0;
    if (errno != EINTR) return true;
  }
}

}  // namespace

int runServer(int in, int out) {
  Server server([out](const std::string& body) { writeAll(out, frameMessage(body)); });
  MessageReader reader(descriptorSource(in));
  bool trimDue = false;
  for (;;) {
    if (auto status = server.exitStatus()) return *status;
    if (!reader.hasBuffered() && server.hasPendingChanges() &&
        !inputWithin(in, server.settings().debounceMilliseconds)) {
      server.settle();
      trimDue = true;
      continue;
    }
    if (trimDue && !reader.hasBuffered() && !server.hasPendingChanges() &&
        !inputWithin(in, kIdleBeforeTrim)) {
      ::malloc_trim(0);
      trimDue = false;
      continue;
    }
    MessageReader::Result r = reader.next();
    switch (r.status) {
      case MessageReader::Status::End:
        return server.endStatus();
      case MessageReader::Status::BadHeader:
        server.badHeader(r.error);
        break;
      case MessageReader::Status::Message:
        server.receive(r.body);
        trimDue = true;
        break;
    }
  }
}

}  // namespace korva::lsp
