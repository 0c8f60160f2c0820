#pragma once
// PostgreSQL's session advisory locks, named by two numbers: a key that one connection holds is refused to
// every other connection until it is released or its connection ends. The statements are fixed; only the two
// numbers are bound.
class OdbcConnection;

// TRUE when this connection now holds the key; it may hold it already. Raises CDBException.
bool TryAdvisoryLock(const OdbcConnection& connection, int space, int key);
void ReleaseAdvisoryLock(const OdbcConnection& connection, int space, int key);
