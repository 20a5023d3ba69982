#pragma once

#include <lumora/foundation/strings/String.h>

#include <initializer_list>
#include <span>

namespace lumora {

/// How a replacement ended. On failure `errno` tells why.
struct FileReplacement {
    enum Enum {
        Replaced,
        NotOpened,  ///< The file may not be replaced, or no new file could be made beside it.
        NotWritten, ///< The new bytes did not all reach the disk; the old file is as it was.
    };
};

/// Makes the file hold `parts`, one after the other, or leaves it as it was. The bytes go to a new file in the same
/// folder, which then takes the old one's name, permissions and, where the process may give it away, owner and group;
/// whoever has the old one open or mapped keeps its bytes. The folder is synced once it holds the new name.
///
/// The new file has one name for each file, a hidden one beside it: a save that was killed half-way leaves it
/// behind, and the next save of the same file takes it over. One that belongs to anyone but the process or the
/// file's owner is refused. Two saves of one file, from any threads or processes, run one after the other; a save
/// that has waited two seconds for another one fails with `EWOULDBLOCK`, and traces which file it waited for.
/// True when the file holds the new bytes; `outcome`, where given, then tells how it ended either way.
ZANDEL_API bool ReplaceFile(const String& path, std::initializer_list<std::span<const unsigned char>> parts,
                            FileReplacement::Enum* outcome = nullptr);

} // namespace lumora
