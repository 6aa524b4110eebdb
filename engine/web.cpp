// Web requests on libcurl: the blocking download, the background worker, reachability.
// (The browser build asks the browser instead: web_browser.cpp.)
#ifndef __EMSCRIPTEN__
#include "engine/web.h"
#include "engine/curl_library.h"
#include "engine/main_wake.h"
#include "engine/web_target.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netpacket/packet.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// What a transfer reports when the library is missing: the same as an unreachable server to its callers.
std::string CurlMissing() { return "libcurl cannot be loaded: " + CurlLibrary().error(); }

// One curl transfer and where its body goes: a file (downloads) or memory (GetAsync).
struct Transfer {
  const CurlApi* api = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char errbuf[CURL_ERROR_SIZE] = {};
  std::FILE* file = nullptr;
  std::string body;
  int64_t maxBytes = 0;
  int64_t received = 0;
  bool overLimit = false;
  bool writeFailed = false;
  int writeErrno = 0;
  const Web::Progress* progress = nullptr;
  float lastProgress = -1.f;
  std::exception_ptr progressError;

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (!api) return;
    if (easy) api->easy_cleanup(easy);
    api->slist_free_all(headers);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    const size_t len = size * count;
    if (t->maxBytes > 0 && t->received + static_cast<int64_t>(len) > t->maxBytes) {
      t->overLimit = true;
      return 0;  // anything but len aborts the transfer
    }
    if (t->file) {
      if (std::fwrite(data, 1, len, t->file) != len) {
        t->writeFailed = true;
        t->writeErrno = errno;
        return 0;
      }
    } else {
      t->body.append(data, len);
    }
    t->received += static_cast<int64_t>(len);
    return len;
  }

  static int OnProgress(void* userdata, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(userdata);
    if (!t->progress || !*t->progress || total <= 0) return 0;
    // Only the body of a good answer counts; an error page or a redirect is not the file.
    long status = 0;
    t->api->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300) return 0;
    float p = std::min(1.f, static_cast<float>(now) / static_cast<float>(total));
    if (p <= t->lastProgress) return 0;
    t->lastProgress = p;
    try {
      (*t->progress)(p);
    } catch (...) {
      // Never let an exception unwind through curl's C frames: stop and rethrow later.
      t->progressError = std::current_exception();
      return 1;
    }
    return 0;
  }

  // False (with `error`) when curl cannot start a transfer at all.
  bool Setup(const std::string& url, double timeoutSeconds, int64_t limit, bool formContentType, std::string& error) {
    api = Curl();
    if (!api) {
      error = CurlMissing();
      return false;
    }
    easy = api->easy_init();
    if (!easy) {
      error = "cannot start a transfer";
      return false;
    }
    maxBytes = limit;
    if (formContentType) headers = api->slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    headers = api->slist_append(headers, "Expect:");  // no 100-continue handshake
    api->easy_setopt(easy, CURLOPT_URL, url.c_str());
    api->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    api->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    api->easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
    api->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // required with threads
    api->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    api->easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    api->easy_setopt(easy, CURLOPT_USERAGENT, "Mindloft");
    if (timeoutSeconds > 0)
      api->easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(std::lround(timeoutSeconds * 1000))));
    // Refuses an answer whose announced length is too long; OnBody catches the rest.
    if (limit > 0) api->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    api->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    api->easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (progress) {
      api->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
      api->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
      api->easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    }
    return true;
  }

  WebResult Finish(CURLcode rc) {
    WebResult r;
    api->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.httpStatus);
    if (overLimit || rc == CURLE_FILESIZE_EXCEEDED) {
      r.tooLarge = true;
      r.error = "answer larger than the limit of " + std::to_string(maxBytes) + " bytes";
    }
    else if (writeFailed)
      r.error = std::string("cannot write the file: ") + std::strerror(writeErrno);
    else if (rc != CURLE_OK)
      r.error = errbuf[0] ? std::string(errbuf) : std::string(api->easy_strerror(rc));
    else if (r.httpStatus < 200 || r.httpStatus >= 300)
      r.error = "HTTP status " + std::to_string(r.httpStatus);
    else
      r.ok = true;
    return r;
  }
};

// "scheme://host:port" of an absolute URL, lower case, the scheme's port filled in; empty when the URL
// does not parse.
std::string OriginOf(const CurlApi& api, const std::string& url) {
  CURLU* u = api.url();
  std::string origin;
  if (u && api.url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (api.url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        api.url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        api.url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
      origin = std::string(scheme) + "://" + host + ":" + port;
    api.free(scheme);
    api.free(host);
    api.free(port);
  }
  api.url_cleanup(u);
  std::transform(origin.begin(), origin.end(), origin.begin(), [](unsigned char c) { return std::tolower(c); });
  return origin;
}

// Writes out and closes the temporary file; false when the data did not reach the disk.
bool CloseSynced(std::FILE* f) {
  bool ok = std::fflush(f) == 0;
  ok = fsync(fileno(f)) == 0 && ok;
  return std::fclose(f) == 0 && ok;
}

bool HasOwner(const std::weak_ptr<void>& owner) {
  // An expired owner still shares its control block; only a never-set one is "no owner".
  std::weak_ptr<void> none;
  return owner.owner_before(none) || none.owner_before(owner);
}

struct AsyncJob {
  std::string url;
  double timeoutSeconds = 0;
  int64_t maxBytes = 0;
  Transfer transfer;  // set up on the worker, which loads libcurl
  Web::Callback callback;
  std::weak_ptr<void> owner;
  bool hasOwner = false;
  WebResult result;
};

// One background thread drives every GetAsync through a curl multi handle; finished jobs
// wait in `done_` until the main thread pumps them. libcurl is loaded on that thread, at the first
// request, so that no frame waits for it.
class Worker {
 public:
  Worker() { thread_ = std::thread([this] { Run(); }); }
  ~Worker() {
    CURLM* multi;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      multi = multi_;
    }
    wake_.notify_all();
    if (multi) api_->multi_wakeup(multi);
    thread_.join();
    if (multi_) api_->multi_cleanup(multi_);
  }

  void Add(std::unique_ptr<AsyncJob> job) {
    pending_++;
    CURLM* multi;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      incoming_.push_back(std::move(job));
      multi = multi_;
    }
    // The one multi call that is safe from another thread; before the first request there is no handle yet.
    if (multi) api_->multi_wakeup(multi);
    else wake_.notify_all();
  }

  int Pump() {
    size_t count;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      count = done_.size();  // jobs finishing during this pump wait for the next one
    }
    int delivered = 0;
    for (size_t i = 0; i < count; ++i) {
      std::unique_ptr<AsyncJob> job;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (done_.empty()) break;
        job = std::move(done_.front());
        done_.pop_front();
      }
      pending_--;
      if (job->hasOwner && job->owner.expired()) continue;
      if (job->callback) {
        job->callback(job->result);
        ++delivered;
      }
    }
    return delivered;
  }

  int Pending() const { return pending_; }

  bool WaitDone(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    return doneCv_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !done_.empty(); });
  }

 private:
  // Called with mutex_ held.
  void Finished(std::unique_ptr<AsyncJob> job) {
    done_.push_back(std::move(job));
    doneCv_.notify_all();
    MainWake::Notify();  // a sleeping window wakes for it
  }

  void Run() {
    const CurlApi* api = nullptr;
    CURLM* multi = nullptr;
    // Nothing is loaded until the first request; without libcurl each batch fails as an unreachable
    // server's would, and the next one tries again.
    while (!multi) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !incoming_.empty(); });
        if (stop_) return;
      }
      api = Curl();
      multi = api ? api->multi_init() : nullptr;
      if (multi) break;
      const std::string error = api ? std::string("cannot start the request worker") : CurlMissing();
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& job : incoming_) {
        job->result.error = error;
        Finished(std::move(job));
      }
      incoming_.clear();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      api_ = api;
      multi_ = multi;
    }
    std::map<CURL*, std::unique_ptr<AsyncJob>> active;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) break;
        for (auto& job : incoming_) {
          if (!job->transfer.Setup(job->url, job->timeoutSeconds, job->maxBytes, false, job->result.error)) {
            Finished(std::move(job));
            continue;
          }
          CURL* easy = job->transfer.easy;
          api->multi_add_handle(multi, easy);
          active[easy] = std::move(job);
        }
        incoming_.clear();
      }
      int running = 0;
      api->multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = api->multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active.find(msg->easy_handle);
        if (it == active.end()) continue;
        std::unique_ptr<AsyncJob> job = std::move(it->second);
        active.erase(it);
        api->multi_remove_handle(multi, job->transfer.easy);
        job->result = job->transfer.Finish(msg->data.result);
        if (msg->data.result == CURLE_OK) job->result.body = std::move(job->transfer.body);
        std::lock_guard<std::mutex> lock(mutex_);
        Finished(std::move(job));
      }
      api->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, job] : active) api->multi_remove_handle(multi, easy);
  }

  const CurlApi* api_ = nullptr;
  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable doneCv_;
  bool stop_ = false;
  std::deque<std::unique_ptr<AsyncJob>> incoming_;
  std::deque<std::unique_ptr<AsyncJob>> done_;
  std::atomic<int> pending_{0};
};

std::atomic<Worker*> g_worker{nullptr};

Worker& TheWorker() {
  static Worker worker;
  g_worker.store(&worker, std::memory_order_release);
  return worker;
}

// The worker if a request ever started it: pumping every frame starts nothing.
Worker* StartedWorker() { return g_worker.load(std::memory_order_acquire); }

}  // namespace

WebResult Web::DownloadFile(const std::string& url, const std::string& path, double timeoutSeconds,
                            const Progress& progress, int64_t maxBytes) {
  WebResult r;
  if (!PrepareDownloadTarget(path, r.error)) return r;
  std::string temp = path + ".part-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    r.error = "cannot create temporary file beside " + path + ": " + std::strerror(errno);
    return r;
  }
  Transfer t;
  t.file = fdopen(fd, "wb");
  if (!t.file) {
    close(fd);
    std::remove(temp.c_str());
    r.error = std::string("cannot open temporary file: ") + std::strerror(errno);
    return r;
  }
  if (progress) t.progress = &progress;
  if (!t.Setup(url, timeoutSeconds, maxBytes, true, r.error)) {
    std::fclose(t.file);
    std::remove(temp.c_str());
    return r;
  }
  // Redirects are followed here, one by one, and only within the origin asked for: a server of the
  // tables cannot send the game to another host (a link-local address, say).
  const CurlApi& api = *t.api;
  api.easy_setopt(t.easy, CURLOPT_FOLLOWLOCATION, 0L);
  const std::string origin = OriginOf(api, url);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  CURLcode rc = api.easy_perform(t.easy);
  std::string refused;
  for (int hops = 0; rc == CURLE_OK; ++hops) {
    long status = 0;
    api.easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    char* next = nullptr;
    api.easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &next);
    if (status < 300 || status >= 400 || next == nullptr) break;
    const std::string target = next;
    if (OriginOf(api, target) != origin || origin.empty()) {
      refused = "redirect to another origin refused: " + OriginOf(api, target);
      break;
    }
    if (hops >= kMaxRedirects) {
      refused = "more than " + std::to_string(kMaxRedirects) + " redirects";
      break;
    }
    // The redirect's own body is not the file.
    std::fflush(t.file);
    if (ftruncate(fileno(t.file), 0) != 0 || std::fseek(t.file, 0, SEEK_SET) != 0) {
      refused = std::string("cannot write the file: ") + std::strerror(errno);
      break;
    }
    t.received = 0;
    t.lastProgress = -1.f;
    if (timeoutSeconds > 0) {
      const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) {
        rc = CURLE_OPERATION_TIMEDOUT;
        break;
      }
      api.easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(std::lround(left * 1000))));
    }
    api.easy_setopt(t.easy, CURLOPT_URL, target.c_str());
    rc = api.easy_perform(t.easy);
  }
  r = t.Finish(rc);
  if (!refused.empty()) {
    r.ok = false;
    r.error = refused;
  }
  // Synced before the rename, so that after a crash the path holds the old or the new file.
  bool written = r.ok ? CloseSynced(t.file) : (std::fclose(t.file), true);
  t.file = nullptr;
  if (r.ok && !written) {
    r.ok = false;
    r.error = std::string("cannot write the file: ") + std::strerror(errno);
  }
  if (r.ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    r.ok = false;
    r.error = "cannot move the download to " + path + ": " + std::strerror(errno);
  }
  if (!r.ok) std::remove(temp.c_str());
  if (t.progressError) std::rethrow_exception(t.progressError);
  if (r.ok && progress && t.lastProgress < 1.f) progress(1.f);
  return r;
}

void Web::GetAsync(const std::string& url, double timeoutSeconds, Callback callback, std::weak_ptr<void> owner,
                   int64_t maxBytes) {
  auto job = std::make_unique<AsyncJob>();
  job->callback = std::move(callback);
  job->hasOwner = HasOwner(owner);
  job->owner = std::move(owner);
  job->url = url;
  job->timeoutSeconds = timeoutSeconds;
  job->maxBytes = maxBytes;
  TheWorker().Add(std::move(job));
}

int Web::PumpCompleted() {
  Worker* worker = StartedWorker();
  return worker ? worker->Pump() : 0;
}
int Web::Pending() {
  Worker* worker = StartedWorker();
  return worker ? worker->Pending() : 0;
}
bool Web::WaitForCompleted(double timeoutSeconds) { return TheWorker().WaitDone(timeoutSeconds); }

std::vector<NetInterface> Web::Interfaces() {
  std::vector<NetInterface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  auto find = [&](const char* name) -> NetInterface& {
    for (auto& i : out)
      if (i.name == name) return i;
    out.push_back(NetInterface{name});
    return out.back();
  };
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    NetInterface& i = find(a->ifa_name);
    i.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    i.loopback = a->ifa_flags & IFF_LOOPBACK;
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6) i.hasAddress = true;
    if (family == AF_PACKET) {
      const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
      i.ethernetLink = ll->sll_hatype == ARPHRD_ETHER;
    }
  }
  freeifaddrs(list);
  return out;
}

bool Web::NetAvailable() { return NetAvailable(Interfaces()); }
bool Web::IsWifi() { return IsWifi(Interfaces()); }

}  // namespace engine
#endif  // __EMSCRIPTEN__
