#include "platform/input_device_transport.h"

#include "platform/sys_path.h"

#include <atomic>
#include <cctype>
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

bool contains_nocase(const std::string& text, const char* word) {
    std::string t;
    for (char c : text)
        t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t.find(word) != std::string::npos;
}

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
#ifdef OSC_BOARD_HW
    unsigned capabilities(int fd) override {
        unsigned long ev = 0, abs[(ABS_MAX + 1) / (8 * sizeof(long)) + 1]{}, rel = 0;
        if (ioctl(fd, EVIOCGBIT(0, sizeof ev), &ev) < 0)
            return 0;
        auto has = [](const unsigned long* bits, int n) {
            return (bits[n / (8 * sizeof(long))] >> (n % (8 * sizeof(long)))) & 1ul;
        };
        if ((ev >> EV_ABS) & 1ul) {
            ioctl(fd, EVIOCGBIT(EV_ABS, sizeof abs), abs);
            if (has(abs, ABS_X) || has(abs, ABS_MT_POSITION_X))
                return kInputTouch;
        }
        if ((ev >> EV_REL) & 1ul) {
            ioctl(fd, EVIOCGBIT(EV_REL, sizeof rel), &rel);
            if ((rel >> REL_X) & 1ul)
                return kInputPointer;
        }
        return ((ev >> EV_KEY) & 1ul) ? kInputKeys : 0;
    }
#endif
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

unsigned InputDeviceTransport::capabilities(int fd) {
    char name[128];
    if (get_name(fd, name, sizeof name) <= 0)
        return 0;
    if (contains_nocase(name, "touch"))
        return kInputTouch;
    if (contains_nocase(name, "mouse"))
        return kInputPointer;
    return contains_nocase(name, "key") ? kInputKeys : 0u;
}

InputDeviceTransport& input_device_transport() {
    InputDeviceTransport* t = g_override.load();
    return t ? *t : board_transport();
}

void set_input_device_transport(InputDeviceTransport* t) { g_override.store(t); }

void set_sim_input_device_name(const std::string& path, const std::string& name) {
    board_transport().set_name(path, name);
}

} // namespace osc
