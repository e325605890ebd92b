// Writing the player's files (the settings, the replays) whole or not at all, each by its own
// rule, and sweeping away what a killed save left behind.
#pragma once

// The settings rule. size, or -1 (said on standard error, the reason in errno) when the file could
// not be written whole; the old file survives a failed write. A link is written through to the
// file it names, and a file that was there keeps its permissions.
int WriteWholeFile(const char* name, const void* data, int size);

// The replay rule. Writes the block into a new file and gives it the first of the names (all in
// one folder) under which nothing at all stands at the moment it is given, not even a link that
// leads nowhere: nothing is ever replaced or written through. The index of the name it took, or
// -1 with the reason in errno, EEXIST when every name was taken; nothing is left behind then. It
// says nothing: the caller knows what the names are to the player. A kill at any moment leaves
// under the name nothing, the whole block, or (on a file system that neither renames without
// replacing nor links) an empty file that claimed it, which the next start gives the whole block
// as soon as no save holds the block's copy.
int PublishNewFile(const char* const* names, int count, const void* data, int size);

// A save's temporary file has a name of its target's own; one that a kill, a crash or a power
// cut left stays until this clears it: only such names, only regular files, in the game's folder
// and its replay folder, and only once no save can still be writing it (none holds its lock, and
// it was left unwritten for minutes, or a day in a replay folder that a link leads to). A replay's
// whole copy waiting for its name is never removed: once no save holds it (by its age where that
// cannot be tried) it takes the name it claimed, else its own or the first free name; bytes under
// its ending that are no whole replay are the player's and stay. Only for the copy that holds the
// folder's lock. What cannot be done is said on standard error; nothing stops for it.
void RemoveLeftoverTemporaryFiles();

// For tests, a file system that refuses: renameat2's no-replace rename fails with renameError,
// and link with linkError, whatever stands at the name (so that a name taken between the calls is
// met by the last way); 0: the call does what the system does.
void RefusePublishingForTesting(int renameError, int linkError);

// For tests, the moments of a save. A watcher is called at each, where a test may hold the save
// or end the process as a kill would; what it returns, unless 0, is the error with which the
// step that follows fails.
enum class SaveMoment {
    TEMPORARY_MADE,     // the temporary file made, empty; next it is written
    TEMPORARY_WRITTEN,  // written whole, synced and closed; next it is given its name
    PUBLISHED,          // linked under the replay's name; next its temporary name is removed
    // Where the file system neither renames without replacing nor links:
    WHOLE_NAME_MADE,   // a name for the whole copy made, empty; next the copy takes it
    WHOLE_COPY_NAMED,  // the whole copy under it; next the replay's name is claimed
    NAME_CLAIMED,      // the replay's name made exclusively, empty; next the copy takes it
};
void WatchSavesForTesting(int (*watcher)(SaveMoment moment));
