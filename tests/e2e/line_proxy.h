#pragma once
// A loopback TCP relay between the game and the lobby server, on its own
// thread, that reads the lines going through: a test can act at the exact
// moment a message passes (stop or kill the server before a request reaches
// it), cut every link, refuse new ones, and read what the game sent in
// order. Plain TCP only (the lobby's JSON lines).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorne::test {

class LineProxy {
 public:
  // Called on the proxy's thread with the line; for the game's lines before
  // they go on, for the server's after.
  using Hook = std::function<void(const std::string& line)>;

  explicit LineProxy(int upstream_port) : _upstream(upstream_port) {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(_listen, 8);
    socklen_t len = sizeof a;
    ::getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    _thread = std::thread([this] { loop(); });
  }
  ~LineProxy() {
    _stop = true;
    _thread.join();
    for (Pair& p : _pairs) close_pair(p);
    ::close(_listen);
  }

  void on_client_line(Hook h) {
    std::lock_guard<std::mutex> g(_m);
    _client_hook = std::move(h);
  }
  void on_server_line(Hook h) {
    std::lock_guard<std::mutex> g(_m);
    _server_hook = std::move(h);
  }
  // Closes every open link now (from the hooks too) and, while refusing,
  // every new one as it comes.
  void cut() { _cut = true; }
  void set_refusing(bool on) { _refusing = on; }
  void set_upstream(int p) { _upstream = p; }

  // The "t" of every line the game sent, over every link, in order.
  std::vector<std::string> client_types() const {
    std::lock_guard<std::mutex> g(_m);
    return _client_types;
  }
  int links() const { return _links; }

  int port = 0;

 private:
  struct Pair {
    int client = -1, server = -1;
    std::string from_client, from_server;  // partial lines
  };

  static std::string type_of(const std::string& line) {
    const std::string key = "\"t\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) return {};
    const size_t end = line.find('"', at + key.size());
    return line.substr(at + key.size(), end - at - key.size());
  }

  static void close_pair(Pair& p) {
    if (p.client >= 0) ::close(p.client);
    if (p.server >= 0) ::close(p.server);
    p.client = p.server = -1;
  }

  int connect_upstream() const {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(_upstream.load()));
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(s);
      return -1;
    }
    return s;
  }

  static bool send_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }

  // Moves whole lines from `buf` to `to`, through the hook; false when the
  // link must close.
  bool pass_lines(Pair& p, bool from_client) {
    std::string& buf = from_client ? p.from_client : p.from_server;
    for (size_t nl; (nl = buf.find('\n')) != std::string::npos;) {
      const std::string line = buf.substr(0, nl + 1);
      buf.erase(0, nl + 1);
      Hook hook;
      {
        std::lock_guard<std::mutex> g(_m);
        hook = from_client ? _client_hook : _server_hook;
        if (from_client) _client_types.push_back(type_of(line));
      }
      if (from_client && hook) hook(line);
      if (_cut) return false;
      if (!send_all(from_client ? p.server : p.client, line)) return false;
      if (!from_client && hook) hook(line);
      if (_cut) return false;
    }
    return true;
  }

  void loop() {
    while (!_stop) {
      if (_cut) {
        for (Pair& p : _pairs) close_pair(p);
        _pairs.clear();
        _cut = false;
      }
      std::vector<pollfd> fds = {{_listen, POLLIN, 0}};
      for (const Pair& p : _pairs) {
        fds.push_back({p.client, POLLIN, 0});
        fds.push_back({p.server, POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int c = ::accept(_listen, nullptr, nullptr);
        if (c >= 0) {
          const int s = _refusing ? -1 : connect_upstream();
          if (s < 0) ::close(c);
          else {
            _pairs.push_back({c, s, {}, {}});
            ++_links;
          }
        }
        continue;  // the list changed: poll again
      }
      for (size_t i = 0; i < _pairs.size(); ++i) {
        Pair& p = _pairs[i];
        for (int side = 0; side < 2; ++side) {
          const pollfd& f = fds[1 + 2 * i + size_t(side)];
          if (p.client < 0 || !(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
          char buf[65536];
          const ssize_t n = ::recv(f.fd, buf, sizeof buf, 0);
          if (n <= 0) {
            close_pair(p);
            continue;
          }
          (side == 0 ? p.from_client : p.from_server).append(buf, size_t(n));
          if (!pass_lines(p, side == 0)) close_pair(p);
        }
      }
      std::erase_if(_pairs, [](const Pair& p) { return p.client < 0; });
    }
  }

  std::atomic<int> _upstream;
  int _listen = -1;
  std::thread _thread;
  std::atomic<bool> _stop{false}, _cut{false}, _refusing{false};
  std::atomic<int> _links{0};
  mutable std::mutex _m;
  Hook _client_hook, _server_hook;
  std::vector<std::string> _client_types;
  std::vector<Pair> _pairs;
};

}  // namespace quorne::test
