#pragma once
// A chain of thread records to join in order.
#include <pthread.h>

struct ThreadRecord {
    pthread_t thread;
    unsigned char creator_data[8];
    void* exit_value;
};

struct ThreadListNode {
    ThreadListNode* next;
    ThreadRecord* record;
};

// Joins every thread of the list in list order, each into its record's exit-value slot.
int join_thread_list(ThreadListNode* list);
// Moves the cursor to its node's successor when there is one; returns the node it points at.
ThreadListNode* thread_list_next(ThreadListNode** cursor);
