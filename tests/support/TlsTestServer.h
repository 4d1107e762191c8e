#pragma once

#include <memory>
#include <string>

#include "support/Loopback.h"
#include "support/TempDir.h"

namespace sifterly::test {

// A test certificate authority and server certificates signed by it, made
// with the openssl command in a TempDir when the object is made: a valid
// certificate for 127.0.0.1 and localhost, an expired one, one for
// host.example only, and a self-signed one. Clients trust caFile() as an
// extra authority; nothing turns verification off.
class TestPki {
 public:
  enum Cert { Valid, Expired, OtherHost, SelfSigned };
  TestPki();
  const std::string& caFile() const { return caFile_; }
  std::string certFile(Cert c) const;
  std::string keyFile(Cert c) const;
  std::string dir() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string caFile_;
};

// tests/support/tls_test_server.py on 127.0.0.1 (a free port): serves the
// files of folder over https with the given certificate and key, or over
// plain http when certFile is empty, with the special paths the script
// lists (redirects, a cut-off body, encoded bodies). Stopped when the object
// goes.
class TlsTestServer {
 public:
  TlsTestServer(const std::string& folder, const std::string& certFile, const std::string& keyFile);
  static std::unique_ptr<TlsTestServer> plain(const std::string& folder);
  ~TlsTestServer();

  int port() const { return port_; }
  // "https://127.0.0.1:PORT" (or http) followed by path.
  std::string url(const std::string& path = "/") const;

 private:
  std::string scheme_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace sifterly::test
