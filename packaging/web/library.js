// What SDL's own browser code calls from its inline JavaScript, kept in the build (emscripten's SDL
// port adds the same); the game's link names it.
mergeInto(LibraryManager.library, {
  mindloft_sdl_needs: function () {},
  mindloft_sdl_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
});
