#pragma once
// The toolkit's global lock. The timer handler holds it for its whole pass, so another thread
// that takes it may touch objects or queue work between two passes. It is recursive: code
// running inside a toolkit callback may take it again.
void lv_lock(void);
void lv_unlock(void);
// Non-blocking take: LV_RES_OK when the lock was taken.
int lv_lock_isr(void);
