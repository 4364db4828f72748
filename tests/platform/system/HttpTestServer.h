#pragma once
// A real HTTP server on 127.0.0.1 (an ephemeral port) for tests of the game's
// HTTP client. Routes are added before Start(). A "hang" route answers only
// when the server stops, so a client's time-out can be tested.

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class HttpTestServer {
 public:
  HttpTestServer() = default;
  ~HttpTestServer() { Stop(); }

  httplib::Server& server() { return server_; }

  void Answer(const std::string& path, int status, const std::string& body,
              const std::string& type = "application/json") {
    server_.Get(path, [status, body, type, this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        lastTarget_ = req.target;
        ++hits_;
      }
      res.status = status;
      res.set_content(body, type);
    });
  }
  // Sends `bytes` bytes in chunks without announcing the length.
  void AnswerChunked(const std::string& path, size_t bytes) {
    server_.Get(path, [bytes](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [bytes](size_t offset, httplib::DataSink& sink) {
        if (offset >= bytes) {
          sink.done();
          return true;
        }
        const std::string chunk(std::min<size_t>(4096, bytes - offset), 'x');
        sink.write(chunk.data(), chunk.size());
        return true;
      });
    });
  }
  void Hang(const std::string& path) {
    server_.Get(path, [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait(lock, [this] { return stopping_; });
      res.status = 200;
      res.set_content("{}", "application/json");
    });
  }

  // Binds (so connections queue at once) and serves on a thread; returns the port.
  int Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() is lost on a server whose loop has not begun, so wait for it.
    while (!server_.is_running()) std::this_thread::yield();
    return port_;
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string lastTarget() {
    std::lock_guard<std::mutex> lock(mu_);
    return lastTarget_;
  }
  int hits() {
    std::lock_guard<std::mutex> lock(mu_);
    return hits_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::string lastTarget_;
  int hits_ = 0;
};
