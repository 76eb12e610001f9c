#include "input_device_transport.h"

#include "sys_path.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <map>
#include <mutex>
#include <sys/ioctl.h>
#include <unistd.h>

namespace osc {
namespace {

std::atomic<InputDeviceTransport*> g_override{nullptr};

class PosixInput : public InputDeviceTransport {
public:
    int open(const std::string& path, int flags) override {
        int fd = ::open(sys_path(path).c_str(), flags | O_CLOEXEC);
        if (fd >= 0) {
            std::lock_guard<std::mutex> lk(mtx_);
            paths_[fd] = path;
        }
        return fd;
    }
    int close(int fd) override {
        {
            std::lock_guard<std::mutex> lk(mtx_);
            paths_.erase(fd);
        }
        return ::close(fd);
    }
    ssize_t read(int fd, void* buffer, std::size_t size) override { return ::read(fd, buffer, size); }
    ssize_t write(int fd, const void* bytes, std::size_t length) override {
        return ::write(fd, bytes, length);
    }
    int get_name(int fd, char* buffer, std::size_t size) override {
        if (!buffer || size == 0)
            return -1;
#ifdef OSC_BOARD_HW
        int n = ioctl(fd, EVIOCGNAME(size), buffer);
        if (n >= 0)
            buffer[size - 1] = '\0';
        return n;
#else
        std::lock_guard<std::mutex> lk(mtx_);
        auto p = paths_.find(fd);
        if (p == paths_.end())
            return -1;
        auto n = names_.find(p->second);
        if (n == names_.end())
            return -1;
        std::strncpy(buffer, n->second.c_str(), size - 1);
        buffer[size - 1] = '\0';
        return static_cast<int>(std::strlen(buffer));
#endif
    }
    void set_name(const std::string& path, const std::string& name) {
        std::lock_guard<std::mutex> lk(mtx_);
        if (name.empty())
            names_.erase(path);
        else
            names_[path] = name;
    }

private:
    std::mutex mtx_;
    std::map<int, std::string> paths_;
    std::map<std::string, std::string> names_;
};

PosixInput& board_transport() {
    static PosixInput backend;
    return backend;
}

} // namespace

InputDeviceTransport& input_device_transport() {
    InputDeviceTransport* t = g_override.load();
    return t ? *t : board_transport();
}

void set_input_device_transport(InputDeviceTransport* t) { g_override.store(t); }

void set_sim_input_device_name(const std::string& path, const std::string& name) {
    board_transport().set_name(path, name);
}

} // namespace osc
