#pragma once

#include <memory>
#include <string>
#include <vector>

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

// tests/support/tls_test_server.py on 127.0.0.1: serves the files of folder
// on one port per endpoint, over https with the endpoint's certificate and
// key, or over plain http when its certificate is empty, with the special
// paths the script lists (redirects, a cut-off body, encoded bodies). One
// process serves them all; it is stopped when the object goes.
class TlsTestServer {
 public:
  struct Endpoint {
    std::string certFile, keyFile;  // both empty: plain http
  };
  TlsTestServer(const std::string& folder, const std::vector<Endpoint>& endpoints);
  ~TlsTestServer();

  int port(std::size_t endpoint = 0) const { return ports_.at(endpoint); }
  // "https://127.0.0.1:PORT" (or http) of the endpoint, followed by path.
  std::string url(const std::string& path = "/", std::size_t endpoint = 0) const;

 private:
  std::vector<Endpoint> endpoints_;
  std::vector<int> ports_;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace sifterly::test
