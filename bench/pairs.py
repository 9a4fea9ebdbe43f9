#!/usr/bin/python3
"""Runs one benchmark program several times back to back (each run times both sides, so each
is a pair) and prints, for every "ratio NAME: wall W, processor P" line the runs print, the
median with the lowest and highest, and the load average over the runs.

    bench/pairs.py [--runs N] [--log FILE] -- build-bench/bin/binning_bench [ARGS...]

Put taskset and KOR_PEER_THREADS in front of it for the per-core figure, as for the program:
    KOR_PEER_THREADS=1 taskset -c 7 bench/pairs.py -- build-bench/bin/binning_bench
"""
import argparse
import os
import re
import statistics
import subprocess
import sys

RATIO = re.compile(r'^ratio (.+?): wall ([0-9.]+), processor ([0-9.]+)')


def spread(values):
    return '%.2f (%.2f to %.2f)' % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--runs', type=int, default=3)
    parser.add_argument('--log', help='where the programs\' own output goes (appended)')
    parser.add_argument('command', nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ['--'] else args.command
    if not command:
        parser.error('no program given')
    ratios = {}
    loads = []
    log = open(args.log, 'a') if args.log else None
    for run in range(args.runs):
        loads.append(os.getloadavg()[0])
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if log:
            log.write('=== run %d of %s\n%s' % (run + 1, ' '.join(command), done.stdout))
            log.flush()
        if done.returncode != 0:
            sys.stdout.write(done.stdout)
            sys.exit('run %d failed with status %d' % (run + 1, done.returncode))
        for line in done.stdout.splitlines():
            m = RATIO.match(line)
            if m:
                ratios.setdefault(m.group(1), ([], []))
                ratios[m.group(1)][0].append(float(m.group(2)))
                ratios[m.group(1)][1].append(float(m.group(3)))
    loads.append(os.getloadavg()[0])
    print('%s: %d runs on %d cores, load average %.1f to %.1f' %
          (os.path.basename(command[0]), args.runs, len(os.sched_getaffinity(0)), min(loads), max(loads)))
    for name, (wall, processor) in ratios.items():
        print('  %s: processor %s, wall %s' % (name, spread(processor), spread(wall)))
    if not ratios:
        sys.exit('  no ratio line in the output: no figure to give (is the filter right?)')


if __name__ == '__main__':
    main()
