# The peer's side of bench/compare_bench.cpp: the same computations on the same two loading
# matrices, the way a researcher writes them in R with psych. Prints one line per computation,
# "name seconds" (the median of its repetitions), and writes its results for the comparison of
# figures.
#
# Usage: Rscript compare_bench.R A.txt B.txt RESULTS.txt DRAWS REPEATS
suppressPackageStartupMessages(library(psych))

args <- commandArgs(trailingOnly = TRUE)
A <- as.matrix(read.table(args[1]))
B <- as.matrix(read.table(args[2]))
results <- args[3]
draws <- as.integer(args[4])
repeats <- as.integer(args[5])

# The median time of f over `repeats` samples; each sample runs f `inner` times.
timed <- function(f, inner, repeats) {
  f() # once to warm up
  samples <- numeric(repeats)
  for (r in seq_len(repeats)) {
    start <- Sys.time()
    for (i in seq_len(inner)) f()
    samples[r] <- as.numeric(difftime(Sys.time(), start, units = "secs")) / inner
  }
  median(samples)
}

# Orthogonal Procrustes rotation of B toward A with R's svd: T = U V' from B'A = U S V'; then
# the congruence of each factor and of the whole solution after the rotation.
rotated_congruence <- function(A, B) {
  s <- svd(crossprod(B, A))
  R <- B %*% (s$u %*% t(s$v))
  c(colSums(A * R) / sqrt(colSums(A^2) * colSums(R^2)), sum(A * R) / sqrt(sum(A^2) * sum(R^2)))
}

congruence <- function() factor.congruence(A, B, digits = 16)
rotation <- function() rotated_congruence(A, B)
comparison <- function() {
  congruence()
  rotated_congruence(A, B)
}
baseline <- function() {
  n <- nrow(B)
  chance <- matrix(0, draws, ncol(B) + 1)
  for (k in seq_len(draws)) chance[k, ] <- rotated_congruence(A, B[sample.int(n), , drop = FALSE])
  chance
}

set.seed(1)
cat("peer R ", R.version$major, ".", R.version$minor, ", psych ", format(packageVersion("psych")),
    "\n", sep = "")
cat("congruence", timed(congruence, 50, repeats), "\n")
cat("rotation", timed(rotation, 50, repeats), "\n")
cat("comparison", timed(comparison, 20, repeats), "\n")
cat("baseline", timed(baseline, 1, max(3, repeats %/% 10)), "\n")

# The congruence matrix, A's factors down and B's across, then the rotated congruences.
line <- function(values) paste(sprintf("%.17g", values), collapse = " ")
writeLines(c(apply(congruence(), 1, line), line(rotation())), results)
