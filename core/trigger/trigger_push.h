#pragma once
// The hardware command slots that a plain trigger setter marks, in the order it marks them.
struct TrigPushSet {
    int ids[2];
    int count;
};

constexpr TrigPushSet PUSH_NONE{{0, 0}, 0};
constexpr TrigPushSet PUSH_6{{6, 0}, 1};       // sweep
constexpr TrigPushSet PUSH_9{{9, 0}, 1};       // front-end IO and levels
constexpr TrigPushSet PUSH_10{{10, 0}, 1};     // holdoff
constexpr TrigPushSet PUSH_11{{11, 0}, 1};     // levels and type parameters
constexpr TrigPushSet PUSH_13{{13, 0}, 1};     // all trigger blocks
constexpr TrigPushSet PUSH_29{{29, 0}, 1};     // area trigger
constexpr TrigPushSet PUSH_39{{39, 0}, 1};     // everything
constexpr TrigPushSet PUSH_8_11{{8, 11}, 2};   // source, then parameters
constexpr TrigPushSet PUSH_39_7{{39, 7}, 2};   // everything, then the type
