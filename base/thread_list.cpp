#include "base/thread_list.h"

int join_thread_list(ThreadListNode* list) {
    for (ThreadListNode* n = list; n; n = n->next)
        if (n->record)
            pthread_join(n->record->thread, &n->record->exit_value);
    return 0;
}

ThreadListNode* thread_list_next(ThreadListNode** cursor) {
    if (!cursor || !*cursor)
        return nullptr;
    if ((*cursor)->next)
        *cursor = (*cursor)->next;
    return *cursor;
}
