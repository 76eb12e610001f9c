#!/usr/bin/python3
"""The osc_e2e_template_root fixture: the template root that osc_program.lay_out_root copies
for each end-to-end test, laid out and started once so no test pays the first start.

usage: e2e_template_root.py <source dir> <build dir>"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from osc_program import prepare_template_root  # noqa: E402

if __name__ == "__main__":
    sys.exit(0 if prepare_template_root(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])) else 1)
