// The states of this machine's IPv4 TCP sockets on the loopback address (from /proc/net/tcp), to
// see which side of a connection has closed it.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace corvane::testing {

// Numbers as the kernel writes them in /proc/net/tcp.
enum class TcpState { kEstablished = 0x01, kCloseWait = 0x08 };

// One socket of /proc/net/tcp: its ports, its state and the bytes in its queues.
struct TcpSocket {
  int local = 0;
  int remote = 0;
  unsigned state = 0;
  unsigned long queued = 0;  // send queue + receive queue
};

// Calls `each` with every IPv4 TCP socket of this machine.
template <typename Each>
void ForEachTcpSocket(Each each) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    unsigned local_address = 0, local = 0, remote_address = 0, remote = 0, st = 0;
    unsigned long tx = 0, rx = 0;
    if (std::sscanf(line.c_str(), " %*u: %x:%x %x:%x %x %lx:%lx", &local_address, &local,
                    &remote_address, &remote, &st, &tx, &rx) != 7) {
      continue;
    }
    each(TcpSocket{static_cast<int>(local), static_cast<int>(remote), st, tx + rx});
  }
}

// Sockets in `state` whose local port is `local_port` (when > 0) and whose remote port is
// `remote_port` (when > 0).
inline int CountTcpSockets(TcpState state, int local_port, int remote_port) {
  int count = 0;
  ForEachTcpSocket([&](const TcpSocket& socket) {
    if (socket.state == static_cast<unsigned>(state) &&
        (local_port <= 0 || socket.local == local_port) &&
        (remote_port <= 0 || socket.remote == remote_port)) {
      ++count;
    }
  });
  return count;
}

// Bytes sent on connections to or from `port` that the other side has not read yet (the send and
// receive queues of both ends): 0 once every byte the server wrote is in its client's hands.
inline long BytesUnread(int port) {
  constexpr unsigned kListening = 0x0A;  // its queues count connections, not bytes
  long bytes = 0;
  ForEachTcpSocket([&](const TcpSocket& socket) {
    if (socket.state != kListening && (socket.local == port || socket.remote == port)) {
      bytes += static_cast<long>(socket.queued);
    }
  });
  return bytes;
}

// Connections a server on `port` holds open (its side not yet closed).
inline int ServerConnectionsOpen(int port) {
  return CountTcpSockets(TcpState::kEstablished, port, 0);
}

// Client connections to `port` that the server closed and the client still holds.
inline int ClientConnectionsHalfClosed(int port) {
  return CountTcpSockets(TcpState::kCloseWait, 0, port);
}

}  // namespace corvane::testing
