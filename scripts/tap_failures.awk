# Prints each failed test of a TAP stream with its diagnostics block, and the
# suites it sits in, so that a failure reads whole at the end of a long log.
/^ *# Subtest: / { match($0, /^ */); name[RLENGTH] = substr($0, RLENGTH + 12) }
/^ *not ok / {
  match($0, /^ */); depth = RLENGTH
  path = ""
  for (d = 0; d < depth; d += 4) if (d in name) path = path name[d] " › "
  print ""
  print path substr($0, depth + 1)
  printing = 1; stop = sprintf("%*s...", depth + 2, ""); next
}
printing { print; if ($0 == stop) printing = 0 }
