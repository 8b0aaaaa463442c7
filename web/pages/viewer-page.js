// The map viewer's page. The files of one choice (picked one by one, as a
// folder, or dropped; zips unpacked by the program) go into the program's
// file system under a folder of their own (/maps/1, /maps/2, ...), each at
// its path inside the chosen folder, so that a map finds its tilesets,
// templates and pictures where it names them; files chosen loose are found
// by their names (the program's ChosenFiles). The maps and worlds among
// them are listed; the first is opened. The layers become check boxes, a
// click on the map tells what lies there, a refusal is shown in one line
// and what was shown before stays. Drags and the wheel move and zoom the
// program's camera.
(function() {
  var loads = 0;
  var shownFolder = null;  // the folder of what is shown, kept while it is
  var lastChoice = null;   // what Reload reads again
  var problem = document.getElementById('problem');
  var layers = document.getElementById('layers');
  var maps = document.getElementById('maps');
  var inspector = document.getElementById('inspector');

  function call(name, returns, types, args) {
    return Module.ccall(name, returns, types, args);
  }

  function showProblem(text) {
    problem.textContent = text;
    problem.hidden = !text;
  }

  function extension(path) {
    var dot = path.lastIndexOf('.');
    return dot < 0 || path.lastIndexOf('/') > dot ? '' : path.slice(dot + 1).toLowerCase();
  }

  function removeTree(path) {
    if (!Module.FS.analyzePath(path).exists) return;
    Module.FS.readdir(path).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var inner = path + '/' + name;
      var mode = Module.FS.lstat(inner).mode;
      if (Module.FS.isDir(mode)) removeTree(inner); else Module.FS.unlink(inner);
    });
    Module.FS.rmdir(path);
  }

  // Every file under a folder of the program's file system, by its path
  // inside the folder.
  function filesUnder(folder, inner) {
    var found = [];
    Module.FS.readdir(folder + (inner ? '/' + inner : '')).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var path = inner ? inner + '/' + name : name;
      if (Module.FS.isDir(Module.FS.stat(folder + '/' + path).mode)) {
        found = found.concat(filesUnder(folder, path));
      } else {
        found.push(path);
      }
    });
    return found;
  }

  // What a JSON file holds, by its "type" (or, from editors that wrote
  // none, a map's orientation or a world's maps).
  function jsonKind(path) {
    try {
      var value = JSON.parse(Module.FS.readFile(path, {encoding: 'utf8'}));
      if (value.type) return value.type;
      if (value.orientation) return 'map';
      if (value.maps || value.patterns) return 'world';
    } catch (e) {
      // Not JSON: the program says why when it is opened.
    }
    return '';
  }

  // The maps and worlds among the chosen files, by their paths.
  function mapsAmong(folder, paths) {
    return paths.slice().sort().filter(function(p) {
      var ext = extension(p);
      if (ext === 'tmx' || ext === 'tmj' || ext === 'world') return true;
      return ext === 'json' && ['map', 'world'].indexOf(jsonKind(folder + '/' + p)) >= 0;
    });
  }

  function showLayers() {
    layers.querySelectorAll('label').forEach(function(l) { l.remove(); });
    var text = call('viewer_layers', 'string', [], []);
    var nolayers = document.getElementById('nolayers');
    var shown = call('viewer_shown', 'string', [], []);
    nolayers.textContent = shown.startsWith('world') ? 'A world: its maps\u2019 layers are all shown.'
                                                     : 'No map yet.';
    nolayers.hidden = text.length > 0;
    text.split('\n').filter(Boolean).forEach(function(line, index) {
      var parts = line.split('\t');
      var label = document.createElement('label');
      label.style.paddingLeft = (1.2 * Number(parts[0])) + 'em';
      var box = document.createElement('input');
      box.type = 'checkbox';
      box.checked = parts[1] === '1';
      box.dataset.index = index;
      box.dataset.layer = parts.slice(2).join('\t');
      box.addEventListener('change', function() {
        call('viewer_set_layer_visible', null, ['number', 'number'], [index, box.checked ? 1 : 0]);
      });
      label.appendChild(box);
      label.appendChild(document.createTextNode(' ' + (box.dataset.layer || '(unnamed)')));
      layers.appendChild(label);
    });
  }

  function showZoom() {
    document.getElementById('zoom').textContent =
        'Zoom ' + Math.round(100 * call('viewer_zoom_level', 'number', [], [])) + ' %';
  }

  // Opens one of the chosen maps or worlds (its path inside the choice).
  function open(folder, path, loose) {
    inspector.hidden = true;
    if (!call('viewer_load', 'number', ['string', 'string', 'number'],
              [folder + '/' + path, folder, loose ? 1 : 0])) {
      showProblem(call('viewer_problem', 'string', [], []));
      if (folder !== shownFolder) maps.value = '';
      return false;
    }
    if (shownFolder && shownFolder !== folder) removeTree(shownFolder);
    shownFolder = folder;
    maps.value = path;
    document.getElementById('shown').textContent = path;
    showProblem('');
    showLayers();
    showZoom();
    return true;
  }

  function listMaps(folder, found, loose) {
    maps.textContent = '';
    found.forEach(function(path) {
      var option = document.createElement('option');
      option.value = option.textContent = path;
      maps.appendChild(option);
    });
    maps.onchange = function() { if (maps.value) open(folder, maps.value, loose); };
    document.getElementById('choices').hidden = found.length < 2;
  }

  // A file's place in the folder: its path as chosen; a second loose file
  // of the same name goes into a folder of its own ("(2)/name").
  function placeFor(folder, path) {
    var place = path;
    for (var n = 2; Module.FS.analyzePath(folder + '/' + place).exists; n++) {
      place = '(' + n + ')/' + path;
    }
    return place;
  }

  // Writes a choice's files into a new folder, unpacking zips there; false
  // (with the refusal shown) when a zip is refused.
  function write(folder, read) {
    Module.FS.mkdirTree(folder);
    for (var i = 0; i < read.length; i++) {
      var place = placeFor(folder, read[i].path);
      var path = folder + '/' + place;
      Module.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      Module.FS.writeFile(path, read[i].bytes);
      if (extension(path) !== 'zip') continue;
      var written = call('viewer_unzip', 'number', ['string', 'string'], [path, folder]);
      Module.FS.unlink(path);
      if (written < 0) {
        showProblem(call('viewer_problem', 'string', [], []));
        return false;
      }
    }
    return true;
  }

  // A file read as it is now: through its handle when the browser gave one
  // (a dropped file: read again after an edit), else the file chosen,
  // which some browsers will not read once it has changed.
  function readAll(entries) {
    return Promise.all(entries.map(function(entry) {
      var file = entry.handle ? entry.handle.getFile() : Promise.resolve(entry.file);
      return file.then(function(f) { return f.arrayBuffer(); }).then(function(bytes) {
        return {path: entry.path, bytes: new Uint8Array(bytes)};
      }, function() {
        throw new Error(entry.path + ' cannot be read (it changed or moved since it was chosen): ' +
                        'choose it again');
      });
    }));
  }

  // Loads a choice: {entries: [{path, file}], loose}. `wanted` is the map
  // to open when the choice holds it (a reload keeps the map picked).
  function load(choice, wanted) {
    if (!choice.entries.length) return Promise.resolve();
    lastChoice = choice;
    document.getElementById('reload').disabled = false;
    return readAll(choice.entries).then(function(read) {
      var folder = '/maps/' + (++loads);
      if (!write(folder, read)) return removeTree(folder);
      var paths = filesUnder(folder, '');
      var found = mapsAmong(folder, paths);
      if (!found.length) {
        // A tileset or template alone is refused by the program, by name.
        var other = paths.find(function(p) {
          return ['tsx', 'tsj', 'tx', 'tj', 'json'].indexOf(extension(p)) >= 0;
        });
        if (other) open(folder, other, choice.loose);
        else showProblem('No map among the chosen files: choose a map (.tmx, .tmj, .json) or a ' +
                         'world (.world).');
        if (folder !== shownFolder) removeTree(folder);
        return;
      }
      // A list for several maps; one map refused leaves the list before.
      if (found.length > 1) listMaps(folder, found, choice.loose);
      var opened = open(folder, found.indexOf(wanted) >= 0 ? wanted : found[0], choice.loose);
      if (found.length === 1 && opened) listMaps(folder, found, choice.loose);
      // A refused choice's files stay while its list may open another.
      if (folder !== shownFolder && found.length < 2) removeTree(folder);
    }, function(error) {
      showProblem(error.message);
    });
  }

  // Files from an input: loose unless the browser gave their folders.
  function chosen(input) {
    var files = Array.prototype.slice.call(input.files);
    input.value = '';  // choosing the same files again loads them again
    var entries = files.map(function(f) { return {path: f.webkitRelativePath || f.name, file: f}; });
    return {entries: entries, loose: files.some(function(f) { return !f.webkitRelativePath; })};
  }

  // The files of a dropped folder entry, with their paths, however deep.
  function entryFiles(entry) {
    if (entry.isFile) {
      return new Promise(function(resolve, reject) { entry.file(resolve, reject); })
          .then(function(file) { return [{path: entry.fullPath.replace(/^\//, ''), file: file}]; });
    }
    var reader = entry.createReader();
    var all = [];
    // readEntries gives a folder's entries in batches until an empty one.
    function next() {
      return new Promise(function(resolve, reject) { reader.readEntries(resolve, reject); })
          .then(function(batch) {
            if (!batch.length) return Promise.all(all.map(entryFiles));
            all = all.concat(batch);
            return next();
          });
    }
    return next().then(function(lists) { return [].concat.apply([], lists); });
  }

  // The files under a dropped file or folder handle, with their paths and
  // handles, however deep.
  async function handleFiles(handle, path) {
    if (handle.kind === 'file') return [{path: path, file: await handle.getFile(), handle: handle}];
    var found = [];
    for await (var inner of handle.values()) {
      found = found.concat(await handleFiles(inner, path + '/' + inner.name));
    }
    return found;
  }

  // What was dropped: file system handles where the browser gives them,
  // else entries, else the files alone (loose). A drop's items are asked
  // for all of them at once, while the drop event lasts.
  function dropped(transfer) {
    var items = Array.prototype.slice.call(transfer.items || []);
    var handles = items.map(function(item) {
      return item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : null;
    });
    var entries = items.map(function(item) {
      return item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
    }).filter(Boolean);
    if (handles.length && handles.every(Boolean)) {
      return Promise.all(handles).then(function(got) {
        if (!got.every(Boolean)) return fromEntries(transfer, entries);
        return Promise.all(got.map(function(h) { return handleFiles(h, h.name); }))
            .then(function(lists) {
              return {entries: [].concat.apply([], lists),
                      loose: got.some(function(h) { return h.kind === 'file'; })};
            });
      }, function() { return fromEntries(transfer, entries); });
    }
    return fromEntries(transfer, entries);
  }

  function fromEntries(transfer, entries) {
    if (!entries.length) {
      var files = Array.prototype.slice.call(transfer.files);
      return Promise.resolve({entries: files.map(function(f) { return {path: f.name, file: f}; }),
                              loose: true});
    }
    return Promise.all(entries.map(entryFiles)).then(function(lists) {
      return {entries: [].concat.apply([], lists),
              loose: entries.some(function(e) { return e.isFile; })};
    });
  }

  function home() {
    call('viewer_home', null, [], []);
    showZoom();
  }

  function describe(properties) {
    return properties.map(function(p) { return p[0] + ' = ' + p[1]; }).join(', ');
  }

  // What the program tells of the point clicked, as lines.
  function inspect(x, y) {
    var found = JSON.parse(call('viewer_inspect', 'string', ['number', 'number'], [x, y]));
    if (found.map === undefined) {
      inspector.hidden = true;
      return;
    }
    var lines = [found.map + ': column ' + found.column + ', row ' + found.row];
    found.cells.forEach(function(c) {
      lines.push('Tile layer \u2018' + c.layer + '\u2019: gid ' + c.gid +
                 (c.flips ? ' (flipped ' + c.flips + ')' : '') + ', tileset \u2018' + c.tileset +
                 '\u2019 tile ' + c.tile + (c.class ? ', class \u2018' + c.class + '\u2019' : '') +
                 (c.properties.length ? ', ' + describe(c.properties) : ''));
    });
    found.objects.forEach(function(o) {
      lines.push('Object ' + o.id + ' \u2018' + o.name + '\u2019 in \u2018' + o.group + '\u2019' +
                 (o.class ? ', class \u2018' + o.class + '\u2019' : '') +
                 (o.properties.length ? ', ' + describe(o.properties) : ''));
    });
    if (!found.cells.length && !found.objects.length) lines.push('Nothing here.');
    inspector.textContent = lines.join('\n');
    inspector.hidden = false;
  }

  function wire() {
    var canvas = document.getElementById('canvas');
    var area = document.getElementById('viewer');
    ['files', 'folder'].forEach(function(id) {
      var input = document.getElementById(id);
      input.addEventListener('change', function() {
        window.quimbaraLoading = load(chosen(input));
      });
    });
    document.getElementById('reload').addEventListener('click', function() {
      if (lastChoice) window.quimbaraLoading = load(lastChoice, maps.value);
    });
    area.addEventListener('dragover', function(e) { e.preventDefault(); area.classList.add('dropping'); });
    area.addEventListener('dragleave', function() { area.classList.remove('dropping'); });
    area.addEventListener('drop', function(e) {
      e.preventDefault();
      area.classList.remove('dropping');
      window.quimbaraLoading = dropped(e.dataTransfer).then(load);
    });
    // A press and release without a move is a click: it inspects.
    var dragging = null, pressed = null;
    canvas.addEventListener('mousedown', function(e) {
      dragging = pressed = {x: e.clientX, y: e.clientY};
      canvas.focus();
    });
    window.addEventListener('mouseup', function(e) {
      if (pressed && Math.abs(e.clientX - pressed.x) + Math.abs(e.clientY - pressed.y) < 3) {
        var box = canvas.getBoundingClientRect();
        inspect(e.clientX - box.left, e.clientY - box.top);
      }
      dragging = pressed = null;
    });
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
    document.getElementById('home').addEventListener('click', home);
    document.addEventListener('keydown', function(e) {
      if (e.key !== 'Home' || e.target.tagName === 'SELECT' || e.target.type === 'text') return;
      e.preventDefault();
      home();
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
