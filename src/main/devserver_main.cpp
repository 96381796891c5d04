// lark-devserver --content DIR --state DIR [--port N] [--port-file FILE]
//                [--fault PATH=KIND[:ARG][*TIMES]]... [--faults FILE] [--storage-info FILE]
// Serves on 127.0.0.1 until SIGINT or SIGTERM.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/devserver/DevServer.h"

namespace {
int Usage(const std::string& why) {
  std::cerr
      << "lark-devserver: " << why << "\n"
      << "usage: lark-devserver --content DIR --state DIR [--port N] [--port-file FILE]\n"
      << "       [--fault PATH=KIND[:ARG][*TIMES]]... [--faults FILE]\n"
      << "       [--storage-info FILE]  (the S3 peer's credentials, for the identity endpoint)\n"
      << "  KIND: delay:MS status:CODE truncate[:BYTES] empty corrupt reset\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  using lark::devserver::DevServer;
  DevServer::Options o;
  std::string port_file;
  std::vector<std::string> faults, fault_files;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return Usage(args[i] + " needs a value");
    const std::string& a = args[i];
    const std::string& v = args[++i];
    if (a == "--content") {
      o.content_dir = v;
    } else if (a == "--state") {
      o.state_dir = v;
    } else if (a == "--port") {
      try {
        o.port = std::stoi(v);
      } catch (...) {
        return Usage("bad port " + v);
      }
      if (o.port < 0 || o.port > 65535) return Usage("bad port " + v);
    } else if (a == "--port-file") {
      port_file = v;
    } else if (a == "--fault") {
      faults.push_back(v);
    } else if (a == "--faults") {
      fault_files.push_back(v);
    } else if (a == "--storage-info") {
      o.storage_info = v;
    } else {
      return Usage("unknown option " + a);
    }
  }
  if (o.content_dir.empty() || o.state_dir.empty())
    return Usage("--content and --state are needed");

  // Signals are taken by sigwait below, not by any thread of the server.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  DevServer server(o);
  for (const auto& f : faults) {
    auto parsed = lark::devserver::ParseFault(f);
    if (!parsed) return Usage(parsed.error());
    server.faults().Set(parsed->first, parsed->second);
  }
  for (const auto& f : fault_files) {
    if (auto r = server.faults().LoadFile(f); !r) return Usage(r.error());
  }
  server.AddStandardModules();
  auto port = server.Start();
  if (!port) {
    std::cerr << "lark-devserver: " << port.error() << "\n";
    return 1;
  }
  if (!port_file.empty()) {
    // Written aside and renamed, so a reader never sees half a number.
    std::string tmp = port_file + ".tmp";
    std::ofstream(tmp) << *port << "\n";
    std::error_code ec;
    std::filesystem::rename(tmp, port_file, ec);
    if (ec) {
      std::cerr << "lark-devserver: cannot write " << port_file << "\n";
      return 1;
    }
  }
  int sig = 0;
  sigwait(&set, &sig);
  server.Stop();
  return 0;
}
