# Tests of the numeric kernels of the jitter library.
