// The test HTTP server: one thread accepts, one thread per connection answers and closes.
#include "web_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>

namespace engine_test {
namespace {

// send may take only part of the buffer, so the loop advances by what was taken until nothing is
// left. False means the peer is gone or the socket failed, and the caller stops sending.
bool SendAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the whole test process when a client hangs up early.
    ssize_t n = send(fd, data, len, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

TestHttpServer::TestHttpServer() {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, so several servers can run at once; getsockname reads
  // the choice back below.
  addr.sin_port = 0;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0) {
    close(listenFd_);
    throw std::runtime_error("bind/listen on 127.0.0.1 failed");
  }
  socklen_t len = sizeof addr;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, because the thread uses listenFd_ at once. Clients may connect as soon as the
  // constructor returns, since the socket is already listening.
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  {
    // Setting the flag under the mutex keeps it from falling between the check and the sleep in
    // WaitStopped, where the notify would be missed.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  stopCv_.notify_all();
  // The accept thread goes first: it alone adds to connections_, so the loop after it can walk the
  // vector without the lock.
  acceptThread_.join();
  for (auto& t : connections_) t.join();
  close(listenFd_);
}

void TestHttpServer::Route(const std::string& path, TestRoute route) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(route);
}

std::string TestHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TestHttpServer::LastHeaders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastHeaders_;
}

// True as soon as the server stops, false once the full time has passed. It takes mutex_, so the
// caller must not hold it.
bool TestHttpServer::WaitStopped(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return stopCv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stop_.load(); });
}

void TestHttpServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 10 ms limit brings the loop back to stop_; a blocking accept would hang the destructor's
    // join.
    if (poll(&p, 1, 10) <= 0) continue;
    int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void TestHttpServer::Serve(int fd) {
  // A client that connects and stays silent holds its thread for about two seconds per read, not
  // forever, so the destructor can join it.
  timeval tv{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  std::istringstream in(request);
  std::string method, path, line;
  in >> method >> path;
  std::getline(in, line);  // rest of the request line
  std::vector<std::string> headers;
  // getline strips only the line feed, so the blank line that ends the headers reads as "\r".
  while (std::getline(in, line) && line != "\r" && !line.empty()) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    headers.push_back(line);
  }
  TestRoute route;
  {
    // The route is copied so that the lock is free during stalls and sends.
    std::lock_guard<std::mutex> lock(mutex_);
    lastHeaders_ = headers;
    auto it = routes_.find(path);
    if (it != routes_.end())
      route = it->second;
    else
      route = TestRoute{404, "no such route"};
  }
  ++requests_;
  if (route.stallSeconds > 0 && WaitStopped(route.stallSeconds)) {
    close(fd);
    return;
  }
  const int64_t size = route.generatedBytes > 0 ? route.generatedBytes : static_cast<int64_t>(route.body.size());
  std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n";
  head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
  if (route.sendLength) head += "Content-Length: " + std::to_string(size) + "\r\n";
  if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
  head += "\r\n";
  bool ok = SendAll(fd, head.data(), head.size());
  const int chunks = route.chunks > 0 ? route.chunks : 1;
  const std::string block(64 * 1024, 'x');
  int64_t sent = 0;
  for (int c = 0; ok && c < chunks; ++c) {
    // Cumulative end of part c: 262144 bytes in 4 parts end at 65536, 131072, 196608 and 262144.
    const int64_t end = c == chunks - 1 ? size : size * (c + 1) / chunks;
    while (ok && sent < end) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(end - sent, static_cast<int64_t>(block.size())));
      ok = route.generatedBytes > 0 ? SendAll(fd, block.data(), n)
                                    : SendAll(fd, route.body.data() + sent, n);
      sent += static_cast<int64_t>(n);
    }
    if (c < chunks - 1 && route.chunkDelaySeconds > 0 && WaitStopped(route.chunkDelaySeconds)) break;
  }
  // Ends the stream after the queued bytes, which marks the end of a body sent without
  // Content-Length.
  shutdown(fd, SHUT_WR);
  close(fd);
}

}  // namespace engine_test
