#pragma once
// A SQLite VFS over the stock "unix" one that keeps the WAL index locks of a database
// inside this process. A WAL transaction takes and drops a handful of those locks; the
// stock VFS turns each into an fcntl call, which costs more than the rest of a small
// commit. Here they are a counter under a mutex, shared by every connection of the
// process to the same file (the store's writer and its checkpoint thread).
//
// Other processes are kept out instead: the first connection to use a file's WAL index
// takes every one of its locks at the system level and the process keeps them while any
// connection has it open, so another program finds the database busy (reads and writes)
// until the last connection closes. The game's own flock already refuses a second copy.
// File reads, writes, syncs, the database file's own lock and the WAL index's memory are
// the stock VFS's.
//
// Registered as the process's default VFS, so that every connection of the process,
// opened anywhere, shares the same locks; a connection that names the stock "unix" VFS
// itself would not, and must not be opened on a file the process already uses.
struct sqlite3;

namespace vt {

// Registers the VFS as the default once; later calls do nothing. False if SQLite refused.
bool InstallInProcessLockVfs();

// From now on this connection never starts its WAL over from the beginning: a writer that
// does pays an fsync of the WAL header on its commit. It appends instead, and another
// connection starts the WAL over at a moment of its choosing. False if the connection's
// main database is not on this VFS.
bool KeepFromRestartingWal(sqlite3* db);

} // namespace vt
