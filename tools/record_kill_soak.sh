#!/bin/sh
# Kills a process that saves a large record, at random moments, 3,500 times
# (or $1 times), and checks after every kill that the record file is the old
# or the new record whole. The same test runs 300 rounds in the test suite.
# RECORD_KILL_DIR=<dir> runs it on that directory's file system instead of
# /dev/shm (for instance one on a disk, where each save also waits for the
# flushes). Run from the repository root after building the tests.
set -e
build=${BUILD_DIR:-build}
RECORD_KILL_ROUNDS=${1:-3500} exec "$build/tests/test_foundation" --gtest_filter='RecordSaveUnderKill.*'
