"""What the checks of tmxrender's backends share: the maps under some
folders, and one run of tmxrender on a map from the map's own folder, with
no display (it draws offscreen)."""
import os
import subprocess

MAP_ENDINGS = (".tmx", ".tmj", ".json")


def maps_under(paths):
    """The map files given, and those under the folders given, sorted."""
    found = []
    for path in paths:
        if os.path.isfile(path):
            found.append(path)
            continue
        for folder, _, files in os.walk(path):
            found += [os.path.join(folder, f) for f in files if f.endswith(MAP_ENDINGS)]
    return sorted(found)


def draw(tmxrender, backend, map_path, advance, out, extra_env=None):
    """Runs tmxrender (with --backend when `backend` is set) and returns its
    exit status and its standard error, stripped."""
    args = [tmxrender] + (["--backend", backend] if backend else [])
    args += [os.path.basename(map_path), out]
    if advance:
        args += ["--advance-animations", advance]
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(extra_env or {})
    result = subprocess.run(args, cwd=os.path.dirname(map_path) or ".", env=env,
                            capture_output=True, text=True)
    return result.returncode, result.stderr.strip()
