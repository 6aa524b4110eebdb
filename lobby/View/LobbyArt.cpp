// Loads the lobby's pictures through the resource manager.
#include "lobby/View/LobbyArt.h"

#include "core/ResMgr.h"
#include "core/ZefGL.h"

namespace Hall::Scripts::Art {

engine::SpritePtr Sprite(const std::string& path) { return Core::ZefGL::ResMgr().Load<engine::Sprite>(path); }

}  // namespace Hall::Scripts::Art
