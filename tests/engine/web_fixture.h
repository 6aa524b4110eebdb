// A tiny HTTP/1.1 server on 127.0.0.1 that web tests run in a thread of their own.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine_test {

// What the server answers on one path.
struct TestRoute {
  int status = 200;
  std::string body;
  int64_t generatedBytes = 0;  // > 0: a body of that many 'x' instead of `body`
  bool sendLength = true;      // false: no Content-Length, the end of the body is the close
  double stallSeconds = 0;     // wait this long (or until the server stops) before answering
  int chunks = 1;              // the body goes out in this many parts ...
  double chunkDelaySeconds = 0;  // ... with this pause between them
  std::string location = "";     // sent as the Location header when not empty (with a 3xx status)
};

class TestHttpServer {
 public:
  TestHttpServer();  // listens on an ephemeral port of 127.0.0.1
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  void Route(const std::string& path, TestRoute route);
  std::string Url(const std::string& path) const;
  int port() const { return port_; }
  // The header lines of the latest request (without the request line).
  std::vector<std::string> LastHeaders() const;
  int RequestCount() const { return requests_; }

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool WaitStopped(double seconds);  // true when the server is stopping

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::condition_variable stopCv_;
  std::map<std::string, TestRoute> routes_;
  std::vector<std::string> lastHeaders_;
  std::vector<std::thread> connections_;
  std::thread acceptThread_;
};

}  // namespace engine_test
