#include "platform/runSystemCMD.h"

#include "platform/command_runner.h"

#include <mutex>

namespace {

std::mutex echo_mtx;
runSystemCMD::EchoHook echo_hook;

void echo(const std::string& text) {
    runSystemCMD::EchoHook hook;
    {
        std::lock_guard<std::mutex> g(echo_mtx);
        hook = echo_hook;
    }
    if (hook)
        hook(text);
}

int run(const std::string& shown, std::string& result, const std::function<osc::CommandResult()>& go) {
    echo("cmd =" + shown + "\n");
    osc::CommandResult r = go();
    if (r.rc == 0)
        echo(result);
    return r.rc;
}

} // namespace

void runSystemCMD::set_echo(EchoHook hook) {
    std::lock_guard<std::mutex> g(echo_mtx);
    echo_hook = std::move(hook);
}

int runSystemCMD::runSystemsCMD(std::string cmd, std::string& result, std::uint64_t timout_ms) {
    osc::CommandOptions opt;
    opt.timeout_ms = timout_ms;
    return run(cmd, result, [&] { return osc::run_shell(cmd, &result, opt); });
}

int runSystemCMD::runSystemsCMD(std::string cmd, std::uint64_t timout_ms) {
    echo("cmd =" + cmd + "\n");
    echo("");
    std::string scratch;
    return runSystemsCMD(std::move(cmd), scratch, timout_ms);
}

int runSystemCMD::runArgv(const std::vector<std::string>& argv, std::string& result, std::uint64_t timout_ms) {
    osc::CommandOptions opt;
    opt.timeout_ms = timout_ms;
    std::string shown;
    for (const auto& a : argv)
        shown += (shown.empty() ? "" : " ") + a;
    return run(shown, result, [&] { return osc::run_argv(argv, &result, opt); });
}
