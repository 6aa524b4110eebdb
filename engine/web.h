// Web requests over libcurl: a blocking download into a file, background GETs answered on the
// main thread, and network reachability.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WebResult {
  bool ok = false;      // transfer completed and the status was 2xx
  long httpStatus = 0;  // 0 when no answer arrived
  std::string error;    // empty when ok
  bool tooLarge = false;  // refused for being longer than the limit
  std::string body;     // GetAsync only: the answer's bytes once it arrived whole, whatever its status
};

// One network interface as reachability sees it.
struct NetInterface {
  std::string name;
  bool up = false;          // administratively up and running
  bool loopback = false;
  bool hasAddress = false;  // holds an IPv4 or IPv6 address
  bool ethernetLink = false;  // Ethernet-framed link: cable or Wi-Fi (not a mobile modem or tunnel)
};

class Web {
 public:
  static constexpr int64_t kDefaultMaxBytes = 64 * 1024 * 1024;
  static constexpr int kMaxRedirects = 8;
  using Progress = std::function<void(float)>;
  using Callback = std::function<void(const WebResult&)>;

  // Blocking GET whose body lands in `path`. The body is written to a temporary file beside
  // `path` and renamed over it only on a 2xx answer, so a failed, timed-out or oversized
  // download leaves whatever was at `path` untouched. Missing folders of `path` are created.
  // `progress` receives 0..1 on the calling thread and 1 on success. A timeoutSeconds or
  // maxBytes of 0 or less means no limit. Only http and https URLs are fetched. Redirects are
  // followed (at most kMaxRedirects, within the time-out) only to the same origin (scheme, host and
  // port) as `url`; a redirect elsewhere fails the download.
  static WebResult DownloadFile(const std::string& url, const std::string& path, double timeoutSeconds,
                                const Progress& progress = {}, int64_t maxBytes = kDefaultMaxBytes);

  // Starts a GET on the background worker. The callback runs on the thread that calls
  // PumpCompleted (the main loop, once per frame), for failures too (see WebResult::ok).
  // When `owner` was given and has expired by then, the callback is dropped.
  static void GetAsync(const std::string& url, double timeoutSeconds, Callback callback,
                       std::weak_ptr<void> owner = {}, int64_t maxBytes = kDefaultMaxBytes);
  // Delivers every finished GetAsync; returns how many callbacks ran.
  static int PumpCompleted();
  // Requests started and not yet delivered or dropped by PumpCompleted.
  static int Pending();
  // Blocks until a finished request waits for PumpCompleted or `timeoutSeconds` pass;
  // true when one waits. For tests and the headless driver.
  static bool WaitForCompleted(double timeoutSeconds);

  // True when a non-loopback interface is up with an address.
  static bool NetAvailable();
  // True when such an interface is a local-area one (cable or Wi-Fi).
  static bool IsWifi();
  // The machine's interfaces (from getifaddrs) and the rules above applied to a list.
  static std::vector<NetInterface> Interfaces();
  static bool NetAvailable(const std::vector<NetInterface>& interfaces);
  static bool IsWifi(const std::vector<NetInterface>& interfaces);
};

}  // namespace engine
