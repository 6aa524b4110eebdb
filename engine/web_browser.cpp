// Web requests in the browser build: background GETs through the browser's fetch, answered on the
// main loop like the desktop's worker; the blocking download through a synchronous request, the one
// blocking form a page has. Reachability is the browser's own online flag.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/web.h"
#include "engine/web_target.h"

namespace engine {
namespace {

// What the page reports when a request ends without an answer to read.
enum Failure { kNone = 0, kBadUrl = 1, kOtherOrigin = 2, kTooLarge = 3, kTimedOut = 4, kNetwork = 5 };

std::string FailureText(int code, long status) {
  switch (code) {
    case kNone: return status >= 200 && status < 300 ? "" : "HTTP status " + std::to_string(status);
    case kBadUrl: return "only http and https URLs are fetched";
    case kOtherOrigin: return "redirect to another origin refused";
    case kTooLarge: return "answer larger than the limit";
    case kTimedOut: return "timed out";
    default: return "network error";
  }
}

struct Job {
  Web::Callback callback;
  std::weak_ptr<void> owner;
  bool hasOwner = false;
  WebResult result;
};

struct Requests {
  int nextId = 1;
  std::map<int, Job> running;
  std::deque<Job> done;
};

Requests& R() {
  static Requests r;
  return r;
}

bool HasOwner(const std::weak_ptr<void>& owner) {
  const std::weak_ptr<void> empty;
  return owner.owner_before(empty) || empty.owner_before(owner);
}

}  // namespace
}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void mindloft_web_done(int id, int status, const char* body, int length, int failure) {
  auto& r = engine::R();
  auto it = r.running.find(id);
  if (it == r.running.end()) return;
  engine::Job job = std::move(it->second);
  r.running.erase(it);
  job.result.httpStatus = status;
  job.result.tooLarge = failure == engine::kTooLarge;
  job.result.error = engine::FailureText(failure, status);
  job.result.ok = failure == engine::kNone && status >= 200 && status < 300;
  if (failure == engine::kNone && body) job.result.body.assign(body, static_cast<size_t>(length));
  r.done.push_back(std::move(job));
}

// A GET whose end calls mindloft_web_done; redirects are followed only within the origin asked for.
EM_JS(void, mindloft_fetch_start, (int id, const char* urlText, double timeoutMs, double maxBytes), {
  const url = UTF8ToString(urlText);
  let timer = null;
  const ctrl = typeof AbortController !== 'undefined' ? new AbortController() : null;
  const finish = (status, bytes, failure) => {
    if (timer !== null) clearTimeout(timer);
    let ptr = 0;
    const len = bytes ? bytes.length : 0;
    if (bytes) {
      ptr = _malloc(Math.max(1, len));
      HEAPU8.set(bytes, ptr);
    }
    _mindloft_web_done(id, status, ptr, len, failure);
    if (ptr) _free(ptr);
  };
  let origin;
  try {
    const parsed = new URL(url, location.href);
    if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') throw new Error('scheme');
    origin = parsed.origin;
  } catch (e) {
    setTimeout(() => finish(0, null, 1), 0);
    return;
  }
  if (timeoutMs > 0 && ctrl) timer = setTimeout(() => ctrl.abort(), timeoutMs);
  fetch(url, {signal: ctrl ? ctrl.signal : undefined, redirect: 'follow', credentials: 'omit'})
    .then((resp) => {
      if (resp.redirected && new URL(resp.url).origin !== origin) return finish(0, null, 2);
      const declared = Number(resp.headers.get('Content-Length') || 0);
      if (maxBytes > 0 && declared > maxBytes) {
        if (ctrl) ctrl.abort();
        return finish(resp.status, null, 3);
      }
      return resp.arrayBuffer().then((buf) => {
        if (maxBytes > 0 && buf.byteLength > maxBytes) return finish(resp.status, null, 3);
        finish(resp.status, new Uint8Array(buf), 0);
      });
    })
    .catch((err) => finish(0, null, err && err.name === 'AbortError' ? 4 : 5));
});

// A blocking GET: the bytes in a buffer the caller frees (0 when none), the status and failure written out.
EM_JS(char*, mindloft_fetch_sync, (const char* urlText, double maxBytes, int* statusOut, int* lengthOut, int* failureOut), {
  const url = UTF8ToString(urlText);
  HEAP32[statusOut >> 2] = 0;
  HEAP32[lengthOut >> 2] = 0;
  let origin;
  try {
    const parsed = new URL(url, location.href);
    if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') throw new Error('scheme');
    origin = parsed.origin;
  } catch (e) {
    HEAP32[failureOut >> 2] = 1;
    return 0;
  }
  const xhr = new XMLHttpRequest();
  try {
    xhr.open('GET', url, false);
    // Bytes as they came: a synchronous request in a page cannot ask for an array buffer.
    xhr.overrideMimeType('text/plain; charset=x-user-defined');
    xhr.send(null);
  } catch (e) {
    HEAP32[failureOut >> 2] = 5;
    return 0;
  }
  HEAP32[statusOut >> 2] = xhr.status;
  if (xhr.responseURL && new URL(xhr.responseURL).origin !== origin) {
    HEAP32[failureOut >> 2] = 2;
    return 0;
  }
  const text = xhr.responseText || '';
  if (maxBytes > 0 && text.length > maxBytes) {
    HEAP32[failureOut >> 2] = 3;
    return 0;
  }
  const ptr = _malloc(Math.max(1, text.length));
  for (let i = 0; i < text.length; ++i) HEAPU8[ptr + i] = text.charCodeAt(i) & 0xff;
  HEAP32[lengthOut >> 2] = text.length;
  HEAP32[failureOut >> 2] = 0;
  return ptr;
});

EM_JS(int, mindloft_online, (), { return typeof navigator === 'undefined' || navigator.onLine ? 1 : 0; });

namespace engine {

WebResult Web::DownloadFile(const std::string& url, const std::string& path, double timeoutSeconds,
                            const Progress& progress, int64_t maxBytes) {
  WebResult r;
  if (!PrepareDownloadTarget(path, r.error)) return r;
  // A page's synchronous request takes no time-out: the browser's own one applies.
  (void)timeoutSeconds;
  int status = 0, length = 0, failure = kNone;
  char* bytes = mindloft_fetch_sync(url.c_str(), static_cast<double>(maxBytes), &status, &length, &failure);
  r.httpStatus = status;
  r.tooLarge = failure == kTooLarge;
  r.error = FailureText(failure, status);
  r.ok = failure == kNone && status >= 200 && status < 300;
  if (r.ok) {
    // Written beside and renamed over, so a failed write leaves whatever was at `path`.
    const std::string temp = path + ".part";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(bytes, length);
      out.close();
      if (!out) {
        r.ok = false;
        r.error = "cannot write the file " + temp;
      }
    }
    if (r.ok && std::rename(temp.c_str(), path.c_str()) != 0) {
      r.ok = false;
      r.error = "cannot move the download to " + path;
    }
    if (!r.ok) std::remove(temp.c_str());
  }
  std::free(bytes);
  if (r.ok && progress) progress(1.f);
  return r;
}

void Web::GetAsync(const std::string& url, double timeoutSeconds, Callback callback, std::weak_ptr<void> owner,
                   int64_t maxBytes) {
  auto& r = R();
  const int id = r.nextId++;
  Job& job = r.running[id];
  job.callback = std::move(callback);
  job.hasOwner = HasOwner(owner);
  job.owner = std::move(owner);
  mindloft_fetch_start(id, url.c_str(), timeoutSeconds > 0 ? timeoutSeconds * 1000 : 0, static_cast<double>(maxBytes));
}

int Web::PumpCompleted() {
  auto& r = R();
  int ran = 0;
  while (!r.done.empty()) {
    Job job = std::move(r.done.front());
    r.done.pop_front();
    if (job.hasOwner && job.owner.expired()) continue;
    if (job.callback) job.callback(job.result);
    ++ran;
  }
  return ran;
}

int Web::Pending() { return static_cast<int>(R().running.size() + R().done.size()); }

// The page cannot wait: answers arrive between frames. True when one waits for PumpCompleted now.
bool Web::WaitForCompleted(double) { return !R().done.empty(); }

// A page sees no interfaces; the browser's online flag stands for them.
std::vector<NetInterface> Web::Interfaces() { return {}; }

bool Web::NetAvailable() { return mindloft_online() != 0; }
// The browser does not tell the kind of link; online counts as the local network.
bool Web::IsWifi() { return mindloft_online() != 0; }

}  // namespace engine
#endif  // __EMSCRIPTEN__
