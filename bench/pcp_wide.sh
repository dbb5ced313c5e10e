#!/usr/bin/env bash
# Times MOLA_QX_P on a generated wide table, as continental data sets have (default 5,000 rows
# x 20,000 columns, about 680 MB, 500 matched gauges, 1,000 subbasins): bench/pcp_scale.sh on
# the table of bench/pcp_wide_gen.py. The trace fort.555 then holds 20 million lines (about
# 770 MB). Arguments as pcp_scale.sh takes them, e.g.
#   bench/pcp_wide.sh --cols 100000 --rows 1000 --subbasins 3000 -- --no-trace
exec env GENERATOR=pcp_wide_gen.py "$(dirname "$0")/pcp_scale.sh" "$@"
