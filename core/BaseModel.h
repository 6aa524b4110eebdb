// Base of every player-record model.
#pragma once

namespace Core {

class BaseModel {
 public:
  virtual ~BaseModel() = default;
  virtual void OnInit() {}

 protected:
  // Tear-down hook; the models live as long as the process, so nothing calls it yet.
  virtual void OnDestroy() {}
};

}  // namespace Core
