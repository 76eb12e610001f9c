#pragma once
// The two deferred actions of the timing-analysis configuration pages. A change is written at
// once; its effect on a running analysis waits for the cell's update to come back, so that the
// decoder or the evaluation sees the stored value.
class kel_obj;
class kel_page;

// The analysis runs (analyze_state 1).
bool analysis_running();
// The acquisition is stopped (AcqStatus 0).
bool acquisition_stopped();

struct analyze_page_flags {
    // A source, signal, rate or line change made while the analysis runs.
    bool decoder_changed = false;
    // A filter or limit change made while the analysis runs on a stopped acquisition.
    bool reanalyse = false;

    // Marks the decoder to be set up again when differs and the analysis runs; with the
    // acquisition stopped the held record is also analysed again and a pause ends.
    void decoder_change_check(bool differs);
    // Marks one evaluation of the held record when differs, the analysis runs and the
    // acquisition is stopped.
    void reanalyse_check(bool differs);
    // On the update that the change caused: apply what was marked, once.
    void decoder_step();
    void reanalyse_step();
};

// The decorative lines above and below a configuration page (page width - 8 wide).
void add_page_lines(kel_page* page);
