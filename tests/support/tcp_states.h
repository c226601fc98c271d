// The states of this machine's IPv4 TCP sockets on the loopback address (from /proc/net/tcp), to
// see which side of a connection has closed it.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace corvane::testing {

// Numbers as the kernel writes them in /proc/net/tcp.
enum class TcpState { kEstablished = 0x01, kCloseWait = 0x08 };

// Sockets in `state` whose local port is `local_port` (when > 0) and whose remote port is
// `remote_port` (when > 0).
inline int CountTcpSockets(TcpState state, int local_port, int remote_port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  int count = 0;
  while (std::getline(table, line)) {
    unsigned local_address = 0, local = 0, remote_address = 0, remote = 0, st = 0;
    if (std::sscanf(line.c_str(), " %*u: %x:%x %x:%x %x", &local_address, &local, &remote_address,
                    &remote, &st) != 5) {
      continue;
    }
    if (st == static_cast<unsigned>(state) &&
        (local_port <= 0 || static_cast<int>(local) == local_port) &&
        (remote_port <= 0 || static_cast<int>(remote) == remote_port)) {
      ++count;
    }
  }
  return count;
}

// Bytes sent on connections to or from `port` that the other side has not read yet (the send and
// receive queues of both ends): 0 once every byte the server wrote is in its client's hands.
inline long BytesUnread(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  long bytes = 0;
  while (std::getline(table, line)) {
    unsigned local_address = 0, local = 0, remote_address = 0, remote = 0, st = 0;
    unsigned long tx = 0, rx = 0;
    if (std::sscanf(line.c_str(), " %*u: %x:%x %x:%x %x %lx:%lx", &local_address, &local,
                    &remote_address, &remote, &st, &tx, &rx) != 7) {
      continue;
    }
    constexpr unsigned kListening = 0x0A;  // its queues count connections, not bytes
    if (st != kListening && (static_cast<int>(local) == port || static_cast<int>(remote) == port)) {
      bytes += static_cast<long>(tx + rx);
    }
  }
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
