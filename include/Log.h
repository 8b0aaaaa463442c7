#ifndef QUIMBARA_LOG_H
#define QUIMBARA_LOG_H

#include <functional>
#include <string>

// The one channel every line of the base goes through. Each line has a
// level; lines below the level set are dropped. By default every line is
// written to standard output, ended and flushed, byte for byte as the base
// has always written it; a sink set by the game gets each line instead,
// without its line end.
//
// Levels: Debug (the TMX loader's element lines, printed grids and maps,
// texture cache hits and the cache's lines at exit), Info (new textures,
// frame counts, how images and tilesets are read), Warning (every line that
// starts "Warning"), Error ("Error loading ...", "Erro no mapa ..." and the
// other failures). Off drops everything.
namespace quimbara {

/// A line's level, lowest first; Off, as the level set, drops every line.
enum class LogLevel { Debug, Info, Warning, Error, Off };

/// What a game may send the lines to: each line's level and its text, without its line end.
using LogSink = std::function<void(LogLevel, const std::string&)>;

/// The lowest level written (Debug until set).
///@{
void setLogLevel(LogLevel level);
LogLevel logLevel();
///@}
/// Sends every line written to `sink`; an empty function restores standard
/// output.
void setLogSink(LogSink sink);

/// Whether a line of that level would be written: lets a caller skip
/// building lines nobody reads (a large map's grid).
bool logs(LogLevel level);
/// Writes one line (without its line end) at a level.
void log(LogLevel level, const std::string& line);
/// Writes several lines at a level, each ended by '\n' in `lines`, as log
/// would write them one by one: a sink gets each without its end; standard
/// output gets the same bytes in one write, flushed once (a large map's grid
/// is hundreds of lines).
void logLines(LogLevel level, const std::string& lines);

}  // namespace quimbara

#endif
