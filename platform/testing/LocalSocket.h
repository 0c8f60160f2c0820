#pragma once
// A plain connection to a Unix-domain socket, as any program of this user could make it, for tests that talk
// to a server below its protocol. -1 when the connection is refused.
#include <string>

int ConnectLocalSocket(const std::string& path);
