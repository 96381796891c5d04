// lark-devserver --content DIR --state DIR [OPTION]...: the local backend (lark-devserver --help).
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/cli/Options.h"
#include "tools/devserver/DevServer.h"

int main(int argc, char** argv) {
  using Lark::devserver::DevServer;
  DevServer::Options o;
  std::string port_file;
  std::vector<std::string> faults, fault_files;
  Lark::cli::Options cli(
      "lark-devserver", "--content DIR --state DIR [OPTION]...",
      "The local backend: master CDN, content server, time server, data transfer and identity,\n"
      "on 127.0.0.1 until SIGINT or SIGTERM.");
  cli.Value("--content", "DIR", "what to serve (the build's content folder, build/*/content)",
            o.content_dir);
  cli.Value("--state", "DIR", "where the server keeps its state (<DIR>/maintenance: maintenance)",
            o.state_dir);
  cli.Custom("--port", "N", "port to listen on; 0 (default) picks a free one",
             [&o](const std::string& v) {
               // ParseInteger bounds the value, so 70000 is refused here and the cast to int below
               // cannot overflow. An empty return accepts the value, any other text is the
               // complaint.
               long long port = 0;
               if (!Lark::cli::ParseInteger(v, 0, 65535, port)) return "a port 0..65535 expected";
               o.port = static_cast<int>(port);
               return "";
             });
  cli.Value("--port-file", "FILE", "write the port listened on to FILE once serving", port_file);
  cli.List("--fault", "PATH=KIND[:ARG][*TIMES]",
           "answer PATH badly, TIMES times (KIND below); may be repeated", faults);
  cli.List("--faults", "FILE", "faults from a JSON object {\"PATH\": \"KIND…\"}; may be repeated",
           fault_files);
  cli.Value("--release", "NAME",
            "serve the master data of a later release (<content>/master/releases/NAME, e.g. "
            "1.0.1: resource version 1.0.1 released); default: the first release",
            o.release);
  cli.Flag("--log-requests", "log each request answered (method, path, range, status)",
           o.log_requests);
  cli.Value("--storage-info", "FILE",
            "the S3 peer's credentials, handed out by the identity endpoint", o.storage_info);
  cli.Section("fault kinds",
              {"delay:MS        answer after MS milliseconds",
               "status:CODE     answer with HTTP status CODE",
               "truncate[:N]    announce the body, send N bytes of it (default half), drop",
               "empty           send an empty body",
               "corrupt         flip one byte in the middle of the body",
               "reset           announce the body, then drop the connection",
               "slow:BYTES      send the body at BYTES a second",
               "stall[:N]       send N bytes of the body (default half), then hold the line",
               "a PATH ending in * stands for every path it begins"});
  // The options above are only bound to their variables; the values are there once this call has
  // run. A returned code means the program ends here, as after --help.
  if (auto code =
          cli.ParseOrExit(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr)) {
    return *code;
  }
  // Exit code 2 stands for a wrong command line, including a bad fault or fault file; 1 is kept
  // for a server that cannot start or a port file that cannot be written.
  auto fail = [](const std::string& why) {
    std::cerr << "lark-devserver: " << why << " (lark-devserver --help lists the options)\n";
    return 2;
  };
  if (o.content_dir.empty() || o.state_dir.empty()) return fail("--content and --state are needed");

  // Signals are taken by sigwait below, not by any thread of the server.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // Must come before the server is created: threads inherit the mask of the thread that starts
  // them. With a signal left unblocked, its default action would end the process before Stop could
  // run.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  DevServer server(o);
  // Faults are in place before Start, so the first request can already meet one, and a malformed
  // fault ends the program before it listens.
  for (const auto& f : faults) {
    auto parsed = Lark::devserver::ParseFault(f);
    if (!parsed) return fail(parsed.error());
    server.faults().Set(parsed->first, parsed->second);
  }
  for (const auto& f : fault_files) {
    if (auto r = server.faults().LoadFile(f); !r) return fail(r.error());
  }
  server.AddStandardModules();
  // Holds the port really listened on, so with --port 0 the picked number goes into the port file.
  auto port = server.Start();
  if (!port) {
    std::cerr << "lark-devserver: " << port.error() << "\n";
    return 1;
  }
  // Comes after a successful Start, so a script may wait for the file to appear and then connect.
  if (!port_file.empty()) {
    // Written aside and renamed, so a reader never sees half a number.
    std::string tmp = port_file + ".tmp";
    // The unnamed stream closes at the end of this statement, which flushes the number before the
    // rename below.
    std::ofstream(tmp) << *port << "\n";
    std::error_code ec;
    std::filesystem::rename(tmp, port_file, ec);
    if (ec) {
      std::cerr << "lark-devserver: cannot write " << port_file << "\n";
      return 1;
    }
  }
  int sig = 0;
  // Blocks the main thread until one of the two signals arrives; the server does its work on other
  // threads meanwhile.
  sigwait(&set, &sig);
  server.Stop();
  return 0;
}
