# Prints each failed test of a TAP stream with its diagnostics block and the
# suites it sits in, so that a failure reads whole at the end of a long log.
# A suite that failed only because a test in it did is left out.
function flush() {
  if (block != "" && block !~ /failureType: 'subtestsFailed'/) printf "%s", block
  block = ""; printing = 0
}
/^ *# Subtest: / { match($0, /^ */); name[RLENGTH] = substr($0, RLENGTH + 12) }
printing && /^ *(ok|not ok) [0-9]/ { flush() }
/^ *not ok / {
  match($0, /^ */); depth = RLENGTH
  path = ""
  for (d = 0; d < depth; d += 4) if (d in name) path = path name[d] " › "
  block = "\n" path substr($0, depth + 1) "\n"
  printing = 1; stop = sprintf("%*s...", depth + 2, ""); next
}
printing { block = block $0 "\n"; if ($0 == stop) flush() }
END { flush() }
