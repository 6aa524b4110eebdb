// Builds the engine tests' local HTTP server (127.0.0.1 only) into the framework tests as well.
#include "engine/web_fixture.cpp"
