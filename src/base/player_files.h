// Writing the player's files (the settings, the replays) whole or not at all, each by its own
// rule: the settings replace the file in place, through a link to the file it names; a replay is
// published only under a name where nothing stands at that moment, never through a link.
#pragma once

// The settings rule. size, or -1 (said on standard error, the reason in errno) when the file could
// not be written whole; the old file survives a failed write. A link is written through to the
// file it names, and a file that was there keeps its permissions.
int WriteWholeFile(const char* name, const void* data, int size);

// The replay rule. Writes the block into a new file and gives it the first of the names (all in
// one folder) under which nothing at all stands at the moment it is given, not even a link that
// leads nowhere: nothing is ever replaced or written through. The index of the name it took, or
// -1 with the reason in errno, EEXIST when every name was taken; nothing is left behind then. It
// says nothing: the caller knows what the names are to the player.
int PublishNewFile(const char* const* names, int count, const void* data, int size);
