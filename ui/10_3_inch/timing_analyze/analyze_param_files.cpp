#include "ui/10_3_inch/timing_analyze/analyze_param_files.h"

#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "plugins/timing_analyze/TimingAnalyzer.h"
#include "plugins/timing_analyze/bus_analyzers.h"
#include "plugins/timing_analyze/analyzer_cells.h"

namespace {

template <typename A, bool (A::*Get)(char*) const, bool (A::*Set)(const char*, bool), int (A::*Bind)(kel_obj*)>
analyze_param_files::text cell_text(A* a) {
    return {[a] {
                char buf[1024] = {}; // holds any analyzer's text cell
                (a->*Get)(buf);
                return std::string(buf);
            },
            [a](const std::string& t) { (a->*Set)(t.c_str(), true); }, [a](kel_obj* o) { (a->*Bind)(o); }};
}

template <typename A>
analyze_param_files files_of(A* a) {
    analyze_param_files f;
    f.path = cell_text<A, &A::get_param_path, &A::set_param_path, &A::bind_param_path>(a);
    f.name = cell_text<A, &A::get_param_name, &A::set_param_name, &A::bind_param_name>(a);
    f.load_name = cell_text<A, &A::get_param_load_name, &A::set_param_load_name, &A::bind_param_load_name>(a);
    f.save = [a](const char* p) { return a->save_params(p); };
    f.load = [a](const char* p) { return a->load_params(p); };
    return f;
}

analyze_param_files::text kept_text(std::string* t) {
    return {[t] { return *t; }, [t](const std::string& v) { *t = v; }, [](kel_obj*) {}};
}

} // namespace

analyze_param_files analyze_param_files_of(int type) {
    switch (type) {
    case ANALYZE_SPI: return files_of(SPI_Analyzer::instance());
    case ANALYZE_CAN: return files_of(CAN_Analyzer::instance());
    case ANALYZE_IIS: return files_of(IIS_Analyzer::instance());
    case ANALYZE_RESET: {
        static std::string path, name, load_name;
        Reset_Analyzer* a = Reset_Analyzer::instance();
        analyze_param_files f;
        f.path = kept_text(&path);
        f.name = kept_text(&name);
        f.load_name = kept_text(&load_name);
        f.save = [a](const char* p) { return a->save_params(p); };
        f.load = [a](const char* p) { return a->load_params(p); };
        return f;
    }
    default: return files_of(IIC_Analyzer::instance());
    }
}
