// A program of the browser build run under node sees node's environment, as
// the native program sees its own (emscripten gives it a made-up one).
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  Object.assign(ENV, process.env);
});
