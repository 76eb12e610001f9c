#pragma once
// The folder of the trigger views' pictures.
#define TRIGGER_PICTURES "/run/media/mmcblk0p7/oscillograph/picture_suc//trigger/"
