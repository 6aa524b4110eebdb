// Web requests: the blocking table download and background requests for pictures and sounds.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/ui/sprite.h"

namespace Core {

class WebMgr {
 public:
  // GET into a file, waiting for the result (2-second limit). finishCb runs only on success.
  void DownloadFile(const std::string& url, const std::string& downloadFilePathAndName,
                    std::function<void(float)> downloadProgress, std::function<void()> finishCb);
  // Background requests; cb receives the decoded picture or clip on the main thread.
  void ReqTexture(const std::string& url, std::function<void(engine::SpritePtr)> cb);
  void ReqAudioClip(const std::string& url, std::function<void(std::shared_ptr<engine::audio::AudioClip>)> cb,
                    int audioType = 0);

  static constexpr double kDownloadTimeout = 2.0;
  static constexpr double kRequestTimeout = 5.0;
};

}  // namespace Core
