# The peer's side of bench/many_bench.cpp: the same solutions read from the same files, brought
# to their orthogonal generalized Procrustes consensus by the same algorithm written plainly in R
# (matching to the first by the Hungarian method, each solution in turn rotated toward the sum of
# the others, the consensus turned toward the first), and the same tables. Prints "name seconds"
# lines (medians) and writes its figures for the comparison with Kavo's.
#
# Usage: Rscript many_bench.R FOLDER COUNT RESULTS.txt REPEATS

args <- commandArgs(trailingOnly = TRUE)
folder <- args[1]
count <- as.integer(args[2])
results <- args[3]
repeats <- as.integer(args[4])

# The assignment of rows to columns with the largest sum of weights (Kuhn's method, in the form
# of O(n^2 m) with potentials, rows no more than columns).
hungarian <- function(w) {
  n <- nrow(w); m <- ncol(w)
  cost <- -w
  u <- numeric(n + 1); v <- numeric(m + 1)
  p <- integer(m + 1); way <- integer(m + 1)
  for (i in 1:n) {
    p[1] <- i; j0 <- 1
    minv <- rep(Inf, m + 1); used <- rep(FALSE, m + 1)
    repeat {
      used[j0] <- TRUE; i0 <- p[j0]; delta <- Inf; j1 <- 0
      for (j in 2:(m + 1)) if (!used[j]) {
        cur <- cost[i0, j - 1] - u[i0 + 1] - v[j]
        if (cur < minv[j]) { minv[j] <- cur; way[j] <- j0 }
        if (minv[j] < delta) { delta <- minv[j]; j1 <- j }
      }
      for (j in 1:(m + 1)) {
        if (used[j]) { u[p[j] + 1] <- u[p[j] + 1] + delta; v[j] <- v[j] - delta }
        else minv[j] <- minv[j] - delta
      }
      j0 <- j1
      if (p[j0] == 0) break
    }
    repeat { j1 <- way[j0]; p[j0] <- p[j1]; j0 <- j1; if (j0 == 1) break }
  }
  assignment <- integer(n)
  for (j in 2:(m + 1)) if (p[j] != 0) assignment[p[j]] <- j - 1
  assignment
}

congruence <- function(x, y) sum(x * y) / sqrt(sum(x^2) * sum(y^2))
column_congruence <- function(a, b) crossprod(a, b) / sqrt(outer(colSums(a^2), colSums(b^2)))
procrustes <- function(target, b) { s <- svd(crossprod(b, target)); s$u %*% t(s$v) }

# Every solution's rows in the first one's order, by name.
read_all <- function() {
  A <- lapply(seq_len(count), function(s) {
    as.matrix(read.table(file.path(folder, sprintf("s%d.tsv", s)), header = TRUE, sep = "\t",
                         row.names = 1))
  })
  lapply(A, function(a) a[rownames(A[[1]]), , drop = FALSE])
}

consensus <- function(A) {
  K <- length(A); k <- ncol(A[[1]])
  Tk <- lapply(seq_len(K), function(s) {
    if (s == 1) return(diag(k))
    c <- column_congruence(A[[1]], A[[s]])
    a <- hungarian(abs(c))
    t <- matrix(0, k, k)
    for (i in 1:k) t[a[i], i] <- sign(c[i, a[i]]) + (c[i, a[i]] == 0)
    t
  })
  Y <- lapply(seq_len(K), function(s) A[[s]] %*% Tk[[s]])
  whole <- sum(sapply(A, function(a) sum(a^2)))
  loss_of <- function(S) sum(sapply(Y, function(y) sum((y - S / K)^2)))
  S <- Reduce(`+`, Y)
  loss <- loss_of(S); rounds <- 0; converged <- FALSE
  while (rounds < 1000) {
    for (s in seq_len(K)) {
      others <- S - Y[[s]]
      Tk[[s]] <- procrustes(others, A[[s]])
      Y[[s]] <- A[[s]] %*% Tk[[s]]
      S <- others + Y[[s]]
    }
    S <- Reduce(`+`, Y)
    rounds <- rounds + 1
    before <- loss; loss <- loss_of(S)
    if (before - loss < 1e-12 * before || loss <= 1e-26 * whole) { converged <- TRUE; break }
  }
  G <- S / K
  G <- G %*% procrustes(A[[1]], G)
  list(G = G, rounds = rounds, loss = loss, converged = converged)
}

tables <- function(A, G) {
  K <- length(A)
  aligned <- lapply(A, function(a) a %*% procrustes(G, a))
  phi <- t(sapply(aligned, function(r) colSums(G * r) / sqrt(colSums(G^2) * colSums(r^2))))
  whole <- t(sapply(aligned, function(r) c(congruence(G, r), sqrt(mean((G - r)^2)))))
  between <- outer(seq_len(K), seq_len(K),
                   Vectorize(function(i, j) congruence(aligned[[i]], aligned[[j]])))
  variables <- sapply(aligned, function(r) rowSums(G * r) / sqrt(rowSums(G^2) * rowSums(r^2)))
  list(phi = phi, whole = whole, between = between, variables = variables)
}

timed <- function(f, repeats) {
  f()
  samples <- numeric(repeats)
  for (r in seq_len(repeats)) {
    start <- Sys.time(); f()
    samples[r] <- as.numeric(difftime(Sys.time(), start, units = "secs"))
  }
  median(samples)
}

cat("peer R ", R.version$major, ".", R.version$minor, "\n", sep = "")
A <- read_all()
fit <- consensus(A)
tab <- tables(A, fit$G)
cat("read", timed(read_all, repeats), "\n")
cat("consensus", timed(function() consensus(A), repeats), "\n")
cat("tables", timed(function() tables(A, fit$G), repeats), "\n")
cat("all", timed(function() { a <- read_all(); f <- consensus(a); tables(a, f$G) }, repeats), "\n")

line <- function(values) paste(sprintf("%.17g", values), collapse = " ")
writeLines(c(line(c(fit$rounds, fit$loss)), line(fit$G), line(tab$phi), line(tab$whole),
             line(tab$between), line(tab$variables)), results)
