// The local backend. Until its services are added it only listens, so the game has a place
// to point at.
#include <httplib.h>

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  std::string port_file;
  int port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i];
    if (k == "--port")
      port = std::stoi(argv[i + 1]);
    else if (k == "--port-file")
      port_file = argv[i + 1];
  }
  httplib::Server server;
  server.Get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok", "text/plain");
  });
  int bound = port == 0 ? server.bind_to_any_port("127.0.0.1") : port;
  if (port != 0 && !server.bind_to_port("127.0.0.1", port)) {
    std::cerr << "cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  if (bound <= 0) {
    std::cerr << "cannot listen on loopback\n";
    return 1;
  }
  if (!port_file.empty()) std::ofstream(port_file) << bound;
  std::cout << "listening on 127.0.0.1:" << bound << std::endl;
  server.listen_after_bind();
  return 0;
}
