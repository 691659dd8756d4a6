/*
 * Runs a language server over two descriptors. Each turn ends the loop if the server has an exit
 * status, settles pending changes once input pauses, or reads one message and hands it to the
 * server, whose replies go out framed.
 */
#include "lsp/stdio_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "lsp/json_rpc.h"
#include "lsp/server.h"

namespace korva::lsp {

namespace {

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
    // Any other poll error counts as input, so the caller goes on to read instead of settling.
    if (errno != EINTR) return true;
  }
}

}  // namespace

int runServer(int in, int out) {
  Server server([out](const std::string& body) { writeAll(out, frameMessage(body)); });
  MessageReader reader(descriptorSource(in));
  for (;;) {
    if (auto status = server.exitStatus()) return *status;
    // poll cannot see bytes the reader already holds, so buffered input must be taken before any
    // wait.
    if (!reader.hasBuffered() && server.hasPendingChanges() &&
        !inputWithin(in, server.settings().debounceMilliseconds)) {
      server.settle();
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
        break;
    }
  }
}

}  // namespace korva::lsp
