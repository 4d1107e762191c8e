#pragma once

#include <string>

namespace sifterly {

// The socket layer reports errors with the program's own numbering, the
// 100xx codes that its messages show ("Connection refused (Error #10061)"),
// whatever numbers the platform uses underneath.
enum : int {
  WSAEINTR = 10004,
  WSAEBADF = 10009,
  WSAEACCES = 10013,
  WSAEFAULT = 10014,
  WSAEINVAL = 10022,
  WSAEMFILE = 10024,
  WSAEWOULDBLOCK = 10035,
  WSAEINPROGRESS = 10036,
  WSAEALREADY = 10037,
  WSAENOTSOCK = 10038,
  WSAENETUNREACH = 10051,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAENOBUFS = 10055,
  WSAENOTCONN = 10057,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAEHOSTUNREACH = 10065,
  WSAHOST_NOT_FOUND = 11001,
  WSATRY_AGAIN = 11002,
  WSANO_RECOVERY = 11003,
  WSANO_DATA = 11004,
};

// The description of an error code: "Connection refused" for 10061, "No
// Error" for 0, "Not a WinSock error" for a code outside the table.
std::string WSocketErrorDesc(int code);

// Maps a platform error number (errno) to the program's code. A number with
// no counterpart is passed on unchanged.
int SocketErrorFromErrno(int err);

}  // namespace sifterly
