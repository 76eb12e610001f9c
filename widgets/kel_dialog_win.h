#pragma once
// A modal dialog with a message and OK / Cancel; subclasses take the answer in on_confirm and
// on_cancel and close the dialog themselves. The keys are locked while it exists.
#include <string>

#include "widgets/kel_window.h"

class kel_btn;

inline constexpr const char* kDialogBackdropPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/disabled_bg.png";

class kel_dialog_win : public kel_window {
public:
    kel_dialog_win(const std::string& title, const std::string& message);
    ~kel_dialog_win() override;
    void on_close() override {}
    virtual bool on_confirm() { return true; }
    virtual bool on_cancel() { return true; }

    void set_message(const std::string& m);
    void set_ok_text(const std::string& t);
    void set_cancel_text(const std::string& t);
    void set_ok_width(int16_t w);
    void set_cancel_width(int16_t w);
    void set_ok_hidden(bool hidden);
    void set_cancel_hidden(bool hidden);

    kel_btn* ok_btn = nullptr;
    kel_btn* cancel_btn = nullptr;
    kel_label* message_label = nullptr;
    std::string title;
    std::string message;

private:
    void ok_clicked(kas_event_t*);
    void cancel_clicked(kas_event_t*);
};

// A 400 x 240 window with two text lines and Yes / No, captioned from its Menu.txt rows 0..3.
class kel_modal_win : public kel_window {
public:
    explicit kel_modal_win(kel_obj* parent, const char* menu_name = "MODAL_WIN");
    virtual void on_yes() {}
    virtual void on_no() {}

private:
    void yes_clicked(kas_event_t*);
    void no_clicked(kas_event_t*);
};
