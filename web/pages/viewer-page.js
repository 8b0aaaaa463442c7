// The map viewer's page: files chosen or dropped go into the program's file
// system, a folder per load (/maps/1, /maps/2, ...), so that a map finds its
// tilesets, templates and pictures beside it as the loader looks for them;
// a zip is unpacked there by the program. Then the map among them is
// loaded; the layers become check boxes; a refusal is shown and the map
// before stays. Drags and the wheel move and zoom the program's camera.
(function() {
  var loads = 0;
  var problem = document.getElementById('problem');
  var layers = document.getElementById('layers');

  function call(name, returns, types, args) {
    return Module.ccall(name, returns, types, args);
  }

  function showProblem(text) {
    problem.textContent = text;
    problem.hidden = !text;
  }

  function extension(path) {
    var dot = path.lastIndexOf('.');
    return dot < 0 ? '' : path.slice(dot + 1).toLowerCase();
  }

  // Every file under a folder of the program's file system.
  function filesUnder(folder) {
    var found = [];
    Module.FS.readdir(folder).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      if (Module.FS.isDir(Module.FS.stat(path).mode)) found = found.concat(filesUnder(path));
      else found.push(path);
    });
    return found;
  }

  // The map among the files: a .tmx first, then a .tmj, then a .json that
  // holds a map's orientation (tilesets and templates have none).
  function findMap(paths) {
    var byType = function(ext) { return paths.filter(function(p) { return extension(p) === ext; }); };
    var tmx = byType('tmx'), tmj = byType('tmj');
    if (tmx.length) return tmx[0];
    if (tmj.length) return tmj[0];
    return byType('json').find(function(p) {
      return Module.FS.readFile(p, {encoding: 'utf8'}).indexOf('"orientation"') >= 0;
    });
  }

  function showLayers() {
    layers.querySelectorAll('label').forEach(function(l) { l.remove(); });
    var text = call('viewer_layers', 'string', [], []);
    document.getElementById('nolayers').hidden = text.length > 0;
    text.split('\n').filter(Boolean).forEach(function(line) {
      var parts = line.split('\t');
      var label = document.createElement('label');
      label.style.paddingLeft = (1.2 * Number(parts[0])) + 'em';
      var box = document.createElement('input');
      box.type = 'checkbox';
      box.checked = parts[1] === '1';
      box.dataset.layer = parts.slice(2).join('\t');
      box.addEventListener('change', function() {
        call('viewer_set_layer_visible', null, ['string', 'number'], [box.dataset.layer, box.checked ? 1 : 0]);
      });
      label.appendChild(box);
      label.appendChild(document.createTextNode(' ' + (box.dataset.layer || '(unnamed)')));
      layers.appendChild(label);
    });
  }

  function readAll(files) {
    return Promise.all(Array.prototype.map.call(files, function(file) {
      return file.arrayBuffer().then(function(bytes) {
        return {name: file.name, bytes: new Uint8Array(bytes)};
      });
    }));
  }

  // Writes the files into a new folder, unpacks zips there, loads the map.
  function load(files) {
    if (!files.length) return Promise.resolve();
    return readAll(files).then(function(read) {
      var folder = '/maps/' + (++loads);
      Module.FS.mkdirTree(folder);
      for (var i = 0; i < read.length; i++) {
        var path = folder + '/' + read[i].name.replace(/[\/\\]/g, '_');
        Module.FS.writeFile(path, read[i].bytes);
        if (extension(path) === 'zip') {
          var written = call('viewer_unzip', 'number', ['string', 'string'], [path, folder]);
          Module.FS.unlink(path);
          if (written < 0) return showProblem(call('viewer_problem', 'string', [], []));
        }
      }
      var map = findMap(filesUnder(folder));
      if (!map) return showProblem('No map among the files: choose a .tmx or .tmj map (or a .json one).');
      if (!call('viewer_load', 'number', ['string'], [map])) {
        return showProblem(call('viewer_problem', 'string', [], []));
      }
      showProblem('');
      showLayers();
      showZoom();
    });
  }

  function showZoom() {
    document.getElementById('zoom').textContent =
        'Zoom ' + Math.round(100 * call('viewer_zoom_level', 'number', [], [])) + ' %';
  }

  function wire() {
    var canvas = document.getElementById('canvas');
    var input = document.getElementById('files');
    var area = document.getElementById('viewer');
    input.addEventListener('change', function() {
      window.quimbaraLoading = load(input.files);
    });
    area.addEventListener('dragover', function(e) { e.preventDefault(); area.classList.add('dropping'); });
    area.addEventListener('dragleave', function() { area.classList.remove('dropping'); });
    area.addEventListener('drop', function(e) {
      e.preventDefault();
      area.classList.remove('dropping');
      window.quimbaraLoading = load(e.dataTransfer.files);
    });
    var dragging = null;
    canvas.addEventListener('mousedown', function(e) { dragging = {x: e.clientX, y: e.clientY}; });
    window.addEventListener('mouseup', function() { dragging = null; });
    window.addEventListener('mousemove', function(e) {
      if (!dragging) return;
      call('viewer_drag', null, ['number', 'number'], [e.clientX - dragging.x, e.clientY - dragging.y]);
      dragging = {x: e.clientX, y: e.clientY};
    });
    canvas.addEventListener('wheel', function(e) {
      e.preventDefault();
      var box = canvas.getBoundingClientRect();
      call('viewer_zoom', null, ['number', 'number', 'number'],
           [e.deltaY < 0 ? Math.SQRT2 : Math.SQRT1_2, e.clientX - box.left, e.clientY - box.top]);
      showZoom();
    }, {passive: false});
    document.getElementById('home').addEventListener('click', function() {
      call('viewer_home', null, [], []);
      showZoom();
    });
    document.getElementById('animate').addEventListener('change', function(e) {
      call('viewer_set_animating', null, ['number'], [e.target.checked ? 1 : 0]);
    });
  }

  var started = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function() {
    if (started) started();
    wire();
  };
})();
