#pragma once
// Connects the frame composition to the acquisition thread's main iteration: the iteration
// composes through wave_window_disp, which gives "mtxMainThread" back around the copy into
// the frame ring and the hand-over; the first composed frame releases the power board's
// power-on answer. Called once at start-up, before the acquisition thread.
void install_wave_window_hooks();

// Connects what the composition and its image step read to the acquisition core, the
// vertical and timebase controllers and the channel order. The hooks look the objects up
// at each call, so this may run before they exist (the answers are then those of an absent
// part). Called once at start-up, before the acquisition thread; install_wave_window_hooks
// does not call it, so test rigs can keep hooks of their own.
//   scan_or_roll      AcquireSystem::is_scan_running() or AcquireControl::is_roll_data()
//   current_channel   ChannelOrder::get_current_channel
//   channel_open      the channel model's on/off (YModel::get_active)
//   channel_colour    CH1..CH4 their palette colour (as the trace step asks); other
//                     channels the colour of their model
//   display_buffer    AcquireControl::get_main_disp_buffer / get_zoom_disp_buffer, 1000
//                     columns
//   draw_start        column 0 (the display buffers start at the screen's first column)
//   zoom_on           XControl::is_zoom_enabled
//   controllers_ready the vertical and acquisition controllers exist
//   image step        build_image / build_zoom_image: AcquireSystem::convert_dpx_image /
//                     convert_dpx_image_split (the display engine's image in colour)
// It also builds the channel palette once from the display settings (wave_brightness,
// colour_temper; 50 and no colour grade without them), which the image step colours with.
void connect_wave_window_to_acquire_core();
