#pragma once
// Connects the frame composition to the acquisition thread's main iteration, the acquisition
// core, the vertical and timebase controllers and the channel order. The iteration composes
// through wave_window_disp, which gives "mtxMainThread" back around the copy into the frame
// ring and the hand-over (run_unlocked); the first composed frame releases the power board's
// power-on answer (frame_shown). The hooks look the objects up at each call, so this may run
// before they exist (the answers are then those of an absent part):
//   scan_or_roll      AcquireSystem::is_scan_running()
//   current_channel   ChannelOrder::get_current_channel
//   channel_open      the channel model's on/off (YModel::get_active)
//   channel_colour    CH1..CH4 their palette colour (as the trace step asks); other
//                     channels the colour of their model
//   model_colour      the colour of the channel's model (the SOA trace)
//   display_buffer    AcquireControl::get_main_disp_buffer / get_zoom_disp_buffer, 1000
//                     columns
//   draw_start        column 0 (the display buffers start at the screen's first column)
//   zoom_on           XControl::is_zoom_enabled
//   controllers_ready the vertical and acquisition controllers exist
//   image step        build_image / build_zoom_image: AcquireSystem::convert_dpx_image /
//                     convert_dpx_image_split (the display engine's image in colour);
//                     image_ratio: AcquireSystem::image_display_gain, the display gain the
//                     drawing window was programmed with;
//                     has_new_data: a record read since the last look
struct WaveAcquisitionLinks;
WaveAcquisitionLinks wave_acquisition_links();

// Puts wave_acquisition_links() in place and builds the channel palette once from the display
// settings (wave_brightness, colour_temper; 50 and no colour grade without them), which the
// image step colours with. Called once at start-up, after the display settings are connected
// and before the acquisition thread.
void connect_wave_window_to_acquire_core();
