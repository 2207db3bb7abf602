#!/bin/sh
# Synthesises the four sounds of Crossrace with sox and encodes them with lame.
#
# Usage: make_sounds.sh OUTPUT_DIR WORK_DIR
#
# sox runs with -R so its noise generators repeat from run to run; lame writes
# no tags, so the same sox and lame give the same bytes.
set -eu

out=$1
work=$2
mkdir -p "$work"
rate=44100
sx() { sox -R "$@"; }
enc() { lame --quiet --noreplaygain -m m -b "$3" "$1" "$2"; }

# ---- dice.mp3: a die bouncing on a table, seven knocks that get softer and closer.
set --
for hit in "0.00 0.035 1.0 1800" "0.09 0.030 0.85 2200" "0.17 0.030 0.9 1600" "0.24 0.025 0.7 2500" \
  "0.30 0.025 0.6 2000" "0.35 0.020 0.45 2700" "0.39 0.020 0.3 2300"; do
  # shellcheck disable=SC2086
  set -- "$@" "|sox -R -r 44100 -c 1 -n -p synth $(echo $hit | cut -d' ' -f2) pinknoise synth sine amod $(echo $hit | cut -d' ' -f4) \
fade t 0.001 $(echo $hit | cut -d' ' -f2) 0.02 fade t 0 $(echo $hit | cut -d' ' -f2) 0.02 highpass 700 \
vol $(echo $hit | cut -d' ' -f3) pad $(echo $hit | cut -d' ' -f1)"
done
sx -m "$@" -r $rate -c 1 -b 16 "$work/dice.wav" pad 0 0.1 gain -n -3
enc "$work/dice.wav" "$out/dice.mp3" 64

# ---- tokenMove.mp3: a soft wooden tick, 0.15 s.
sx -m "|sox -R -r 44100 -c 1 -n -p synth 0.15 sine 1300:500 fade t 0.002 0.15 0.14 fade t 0 0.15 0.14" \
  "|sox -R -r 44100 -c 1 -n -p synth 0.012 brownnoise fade t 0.001 0.012 0.01 vol 0.4" \
  -r $rate -c 1 -b 16 "$work/tokenMove.wav" lowpass 3000 gain -n -8
enc "$work/tokenMove.wav" "$out/tokenMove.mp3" 64

# ---- tokenCut.mp3: a whoosh under a rising blip, 0.55 s.
sx -m "|sox -R -r 44100 -c 1 -n -p synth 0.5 pinknoise fade q 0.2 0.5 0.3 bandpass 1200 1.2q" \
  "|sox -R -r 44100 -c 1 -n -p synth 0.3 sine 420:1100 fade t 0.01 0.3 0.2 vol 0.8 pad 0.15" \
  "|sox -R -r 44100 -c 1 -n -p synth 0.2 sine 1100 fade t 0.005 0.2 0.19 vol 0.5 pad 0.42" \
  -r $rate -c 1 -b 16 "$work/tokenCut.wav" gain -n -3 fade t 0 0.62 0.05
enc "$work/tokenCut.wav" "$out/tokenCut.mp3" 64

# ---- piano.mp3: a gentle 28.8 s loop of plucked, piano-like arpeggios.
# Every note fades to nothing long before the end, and the first note starts from
# silence, so the loop point has no click.
midi_hz() { awk -v m="$1" 'BEGIN { printf "%.3f", 440 * 2 ^ ((m - 69) / 12) }'; }
note() { # start, MIDI note, length, volume
  f=$(midi_hz "$2")
  printf '%s\n' "|sox -R -r 44100 -c 1 -n -p synth $3 pluck $f synth $3 sine mix $f fade t 0.004 $3 $3 fade t 0 $3 $3 vol $4 pad $1"
}
bar=3.2
eighth=0.4
notes="$work/piano_notes.txt"
: >"$notes"
# chord roots (MIDI) for eight bars: C, Am, F, G, C, Em, F, G
b=0
for chord in "48 55 60 64 67" "45 52 57 60 64" "41 48 53 57 60" "43 50 55 59 62" \
  "48 55 60 64 67" "40 47 52 55 59" "41 48 53 57 60" "43 50 55 59 62"; do
  # shellcheck disable=SC2086
  set -- $chord
  t0=$(awk -v b=$b -v l=$bar 'BEGIN { printf "%.3f", 0.05 + b * l }')
  note "$t0" "$1" 3.0 0.9 >>"$notes"
  i=0
  for tone in "$2" "$3" "$4" "$5" "$4" "$3" "$4" "$5"; do
    t=$(awk -v a="$t0" -v i=$i -v e=$eighth 'BEGIN { printf "%.3f", a + i * e }')
    note "$t" $((tone + 12)) 1.8 0.55 >>"$notes"
    i=$((i + 1))
  done
  # a soft melody note on the first and third beat
  note "$t0" $(($5 + 12)) 2.4 0.45 >>"$notes"
  t=$(awk -v a="$t0" 'BEGIN { printf "%.3f", a + 1.6 }')
  note "$t" $(($4 + 12)) 2.4 0.4 >>"$notes"
  b=$((b + 1))
done
# closing chord, gone by 28.5 s
for tone in 36 48 55 64 72; do
  note 25.65 $tone 2.8 0.6 >>"$notes"
done
# a silent input of the loop's full length fixes the mix's length
set -- "|sox -r 44100 -c 1 -n -p trim 0 28.8"
while IFS= read -r line; do
  set -- "$@" "$line"
done <"$notes"
sx -m "$@" -r $rate -c 1 -b 16 "$work/piano.wav" lowpass 3200 reverb 25 50 60 \
  gain -n -2 fade t 0.01 28.8 0.3
enc "$work/piano.wav" "$out/piano.mp3" 64
