#pragma once
// A small modal message box: a half-transparent layer over the parent and on it a centred
// rounded box with a title, a text and one button, fading in and out. A click on the button
// calls the owner's callback and closes the box. UI thread only.
#include <functional>
#include <string>
#include <unordered_map>

#include "toolkit/lvgl.h"

class LvglPopup {
  public:
    using ButtonCallback = std::function<void(lv_event_t*)>;

    // A null parent means the active screen.
    explicit LvglPopup(lv_obj_t* parent = nullptr);
    ~LvglPopup();
    LvglPopup(const LvglPopup&) = delete;
    LvglPopup& operator=(const LvglPopup&) = delete;

    LvglPopup& setTitle(const std::string& title);
    LvglPopup& setContent(const std::string& content);
    LvglPopup& setButtonText(const std::string& text);
    LvglPopup& setButtonCallback(ButtonCallback cb);
    LvglPopup& setSize(int width, int height);

    void show(bool animate = true);
    void hide(bool animate = true);
    bool isVisible() const;
    lv_obj_t* getContainer() const { return mContainer; }
    lv_obj_t* getButton() const { return mButton; }
    lv_obj_t* getBackground() const { return mBackground; }

  private:
    void initUI();
    static void buttonEventCallback(lv_event_t* e);

    lv_obj_t* mParent = nullptr;
    lv_obj_t* mBackground = nullptr;
    lv_obj_t* mContainer = nullptr;
    lv_obj_t* mTitleLabel = nullptr;
    lv_obj_t* mContentLabel = nullptr;
    lv_obj_t* mButton = nullptr;
    std::string mTitle = "提示";
    std::string mContent;
    std::string mButtonText = "确定";
    ButtonCallback mCallback;

    static std::unordered_map<lv_obj_t*, LvglPopup*> instanceMap;
};
