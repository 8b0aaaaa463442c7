// What every page gives its Emscripten program: the canvas it draws in, a
// status line, and the program's output in the browser's console (standard
// output as log lines, standard error as warnings).
function quimbaraModule(canvasId, statusId) {
  var canvas = document.getElementById(canvasId);
  var status = document.getElementById(statusId);
  // A lost WebGL context cannot be drawn in again without reloading.
  canvas.addEventListener('webglcontextlost', function(event) {
    event.preventDefault();
    status.textContent = 'The WebGL context was lost; reload the page.';
  });
  return {
    canvas: canvas,
    print: function(line) { console.log(line); },
    // Standard error holds the toolchain's notes (its GL emulation says it is
    // in use there); the base writes its own lines to standard output.
    printErr: function(line) { console.warn(line); },
    setStatus: function(text) { status.textContent = text || 'Running.'; },
    onAbort: function(what) { status.textContent = 'Stopped: ' + what; },
  };
}
